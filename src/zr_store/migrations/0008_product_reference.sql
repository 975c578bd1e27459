alter table sk_products add column referencia text;
--> statement-breakpoint
create index idx_sk_products_referencia on sk_products (referencia);
