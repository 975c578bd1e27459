-- What a connection holds of the product search in memory: the writes to its table are counted, so that what is held
-- is made again once it changes; and the index of the names holds what the search asks of each product besides its
-- name, so that what is held is read from that index alone, in the order of the names.
insert into table_writes values ('product_search', 0);
--> statement-breakpoint
create trigger product_search_written_added after insert on product_search begin
  update table_writes set writes = writes + 1 where name = 'product_search';
end;
--> statement-breakpoint
create trigger product_search_written_changed after update on product_search begin
  update table_writes set writes = writes + 1 where name = 'product_search';
end;
--> statement-breakpoint
create trigger product_search_written_removed after delete on product_search begin
  update table_writes set writes = writes + 1 where name = 'product_search';
end;
--> statement-breakpoint
drop index product_search_by_name;
--> statement-breakpoint
create index product_search_by_name on product_search (name collate nocase, listed, launch, outlet, stock_sadik,
                                                       stock_wmb, stock_twb);
--> statement-breakpoint
-- A copy of what a connection made to hold in memory, with the count of writes that it was made at, so that a
-- connection opened later takes it while that count holds rather than making it again from the tables.
create table held_copies (
  name text primary key,
  writes integer not null,
  copy blob not null
);
