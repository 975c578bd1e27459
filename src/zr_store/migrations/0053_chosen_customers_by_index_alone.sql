-- The indexes of the places and the bills hold what tells an active customer too, so that the customers of a state, a
-- city or a kind of bills are counted, and their row ids read, from the index alone rather than from every row.
drop index if exists idx_sk_customers_by_place;
--> statement-breakpoint
create index idx_sk_customers_by_place on sk_customers (trim(end_uf), trim(end_cidade), deleted_at, ativo)
where deleted_at is null and coalesce(ativo, 1) = 1;
--> statement-breakpoint
drop index if exists idx_sk_customers_by_overdue_bills;
--> statement-breakpoint
create index idx_sk_customers_by_overdue_bills on sk_customers (titulos_vencidos, titulos_abertos, deleted_at, ativo)
where deleted_at is null and coalesce(ativo, 1) = 1;
--> statement-breakpoint
drop index if exists idx_sk_customers_by_open_bills;
--> statement-breakpoint
create index idx_sk_customers_by_open_bills on sk_customers (titulos_abertos, titulos_vencidos, deleted_at, ativo)
where deleted_at is null and coalesce(ativo, 1) = 1;
