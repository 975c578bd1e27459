-- The active customers in the order of each sort of the customer search, so that a page is read from the front of its
-- index rather than after sorting every customer.
create index if not exists idx_sk_customers_by_name on sk_customers (coalesce(nome, razao) collate nocase)
where deleted_at is null and coalesce(ativo, 1) = 1;
--> statement-breakpoint
create index if not exists idx_sk_customers_by_recent on sk_customers (ultimo_pedido_em desc,
                                                                       coalesce(nome, razao) collate nocase)
where deleted_at is null and coalesce(ativo, 1) = 1;
--> statement-breakpoint
create index if not exists idx_sk_customers_by_oldest on sk_customers (ultimo_pedido_em, coalesce(nome, razao) collate nocase)
where deleted_at is null and coalesce(ativo, 1) = 1;
--> statement-breakpoint
create index if not exists idx_sk_customers_by_overdue on sk_customers (valor_titulos_vencidos desc,
                                                                        coalesce(nome, razao) collate nocase)
where deleted_at is null and coalesce(ativo, 1) = 1;
--> statement-breakpoint
-- The row without a table, which says that the counts are whole, now counts the active customers without one, so that
-- the counts add up to every active customer: counted again at the next search.
delete from customers_by_price_table;
--> statement-breakpoint
-- The listed products of each kind and stock, as the product search counts them where no text is typed and no
-- classification chosen, kept once counted: else every search without a text reads every product to count them. A row
-- of nulls says that the counts are whole. Every write to what the search reads empties them, and the next search
-- counts again.
create table products_in_stock (
  launch integer,
  outlet integer,
  at_sadik integer,
  at_wmb integer,
  at_twb integer,
  products integer not null
);
--> statement-breakpoint
-- Counted again from this index rather than from the search's rows.
create index if not exists product_search_by_kind on product_search (listed, launch, outlet, stock_sadik, stock_wmb,
                                                                   stock_twb);
--> statement-breakpoint
create trigger products_in_stock_added after insert on product_search begin
  delete from products_in_stock;
end;
--> statement-breakpoint
create trigger products_in_stock_changed after update of listed, launch, outlet, stock_sadik, stock_wmb, stock_twb
on product_search begin
  delete from products_in_stock;
end;
--> statement-breakpoint
create trigger products_in_stock_removed after delete on product_search begin
  delete from products_in_stock;
end;
