-- Names sorted alike go by code in the index of the names, as they did before it held what the search asks of each
-- product besides its name: every plan that pages through names sorted alike then gives them in one order, whether it
-- walks that index, sorts, or takes them from memory.
drop index product_search_by_name;
--> statement-breakpoint
create index product_search_by_name on product_search (name collate nocase, codigo_produto, listed, launch, outlet,
                                                       stock_sadik, stock_wmb, stock_twb);
