-- The customers' sets gain the days of their last orders, so that a chosen recency of purchases is counted from them.
-- Those kept before have none: they are let go, and made again with the days as the customers are next held.
delete from held_copies where name = 'customer marks';
--> statement-breakpoint
delete from customer_marks;
--> statement-breakpoint
-- The row ids of the customers written, each under the count of writes as it stood at the write, so that sets made at
-- an earlier count are mended by reading only those customers again until they are made anew. A table pulled whole
-- sets the triggers aside and notes the row id -1, for every customer.
create table customers_written (
  row integer not null,
  writes integer not null
);
--> statement-breakpoint
create index customers_written_by_writes on customers_written (writes);
--> statement-breakpoint
create trigger customers_written_added after insert on sk_customers begin
  insert into customers_written select new.rowid, writes from table_writes where name = 'sk_customers';
end;
--> statement-breakpoint
create trigger customers_written_changed after update on sk_customers begin
  insert into customers_written select old.rowid, writes from table_writes where name = 'sk_customers';
  insert into customers_written select new.rowid, writes from table_writes
  where name = 'sk_customers' and new.rowid <> old.rowid;
end;
--> statement-breakpoint
create trigger customers_written_removed after delete on sk_customers begin
  insert into customers_written select old.rowid, writes from table_writes where name = 'sk_customers';
end;
