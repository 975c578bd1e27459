-- The writes to the product search's table are counted too, so that what a connection holds of it in memory is made
-- again once it changes.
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
