-- How many products and customers a typed search found, and what it found them by, kept once counted for the same
-- question: the next page, another sort or the same text typed again no longer counts every match, which at a large
-- portfolio is most of a search's work. A question is the search's conditions with their values. Every write to what
-- the searches read empties them, in its own transaction, and the next search counts again.
create table products_found (
  question text primary key,
  products integer not null,
  by_barcode integer not null
);
--> statement-breakpoint
create table customers_found (
  question text primary key,
  customers integer not null,
  matched_by integer not null
);
--> statement-breakpoint
create trigger products_found_added after insert on product_search begin
  delete from products_found;
end;
--> statement-breakpoint
create trigger products_found_changed after update on product_search begin
  delete from products_found;
end;
--> statement-breakpoint
create trigger products_found_removed after delete on product_search begin
  delete from products_found;
end;
--> statement-breakpoint
create trigger customers_found_added after insert on sk_customers begin
  delete from customers_found;
end;
--> statement-breakpoint
create trigger customers_found_changed after update on sk_customers begin
  delete from customers_found;
end;
--> statement-breakpoint
create trigger customers_found_removed after delete on sk_customers begin
  delete from customers_found;
end;
