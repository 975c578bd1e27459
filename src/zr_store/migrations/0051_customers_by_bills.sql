-- The active customers by their open and overdue bills, as the filter of the bills compares them, so that customers
-- with overdue bills, open ones or none are found without reading every customer.
create index if not exists idx_sk_customers_by_overdue_bills on sk_customers (titulos_vencidos, titulos_abertos)
where deleted_at is null and coalesce(ativo, 1) = 1;
--> statement-breakpoint
create index if not exists idx_sk_customers_by_open_bills on sk_customers (titulos_abertos, titulos_vencidos)
where deleted_at is null and coalesce(ativo, 1) = 1;
