-- The index of the names as it was before it held what the search asks of each product besides its name: every write
-- of the stock moved its entries, which made a pull of the stock whole take a third longer. What the searches hold of
-- the products is read from it and from the index of the products' kinds, on a connection of its own, and a connection
-- opened later takes the store's copy. Names sorted alike go by code.
drop index product_search_by_name;
--> statement-breakpoint
create index product_search_by_name on product_search (name collate nocase);
