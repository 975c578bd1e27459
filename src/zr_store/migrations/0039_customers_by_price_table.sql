-- The active customers of each price table, read from an index of their tables alone rather than from every customer's
-- row, and kept once counted: the default price table is the one with the most customers, and every offline product
-- search asks for it. A row without a table says that the counts are whole. Every write to the customers empties
-- them, in its own transaction, and the next search counts again.
create index if not exists idx_sk_customers_tabela_ativo on sk_customers (codigo_tabela_preco, deleted_at, ativo);
--> statement-breakpoint
create table customers_by_price_table (
  codigo_tabela_preco text,
  customers integer not null
);
--> statement-breakpoint
create trigger customers_by_price_table_added after insert on sk_customers begin
  delete from customers_by_price_table;
end;
--> statement-breakpoint
create trigger customers_by_price_table_changed after update of codigo_tabela_preco, deleted_at, ativo on sk_customers
begin
  delete from customers_by_price_table;
end;
--> statement-breakpoint
create trigger customers_by_price_table_removed after delete on sk_customers begin
  delete from customers_by_price_table;
end;
