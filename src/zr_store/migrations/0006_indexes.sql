create index idx_local_outbox_order_id on local_outbox (order_id);
--> statement-breakpoint
create index idx_local_outbox_status on local_outbox (status);
--> statement-breakpoint
create index idx_order_items_order_id on order_items (order_id);
--> statement-breakpoint
create index idx_order_payment_terms_order_id on order_payment_terms (order_id);
--> statement-breakpoint
create index idx_orders_created_at on orders (created_at);
--> statement-breakpoint
create index idx_orders_status on orders (status);
--> statement-breakpoint
create index idx_sk_customers_nome on sk_customers (nome);
--> statement-breakpoint
create index idx_sk_inventory_produto on sk_inventory (codigo_produto);
--> statement-breakpoint
create index idx_sk_prices_produto on sk_prices (codigo_produto);
--> statement-breakpoint
create index idx_sk_prices_tabela_produto on sk_prices (codigo_tabela, codigo_produto);
--> statement-breakpoint
create index idx_sk_products_descricao on sk_products (descricao);
