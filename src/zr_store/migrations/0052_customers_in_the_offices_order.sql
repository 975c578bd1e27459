-- The customers by name in the office's order: the trade name and the company name as one text, folded as the search
-- folds a typed text and in capitals, so that a list sorted by name begins with the same customer offline as online.
-- A trade name that begins another no longer goes first whatever the company names that follow them.
drop index if exists idx_sk_customers_by_name;
--> statement-breakpoint
drop index if exists idx_sk_customers_by_recent;
--> statement-breakpoint
drop index if exists idx_sk_customers_by_oldest;
--> statement-breakpoint
drop index if exists idx_sk_customers_by_overdue;
--> statement-breakpoint
create index idx_sk_customers_by_name on sk_customers (upper(match_key(coalesce(nome, '') || ' ' || coalesce(razao, ''))))
where deleted_at is null and coalesce(ativo, 1) = 1;
--> statement-breakpoint
create index idx_sk_customers_by_recent on sk_customers (ultimo_pedido_em desc,
                                                         upper(match_key(coalesce(nome, '') || ' ' || coalesce(razao, ''))))
where deleted_at is null and coalesce(ativo, 1) = 1;
--> statement-breakpoint
create index idx_sk_customers_by_oldest on sk_customers (ultimo_pedido_em,
                                                         upper(match_key(coalesce(nome, '') || ' ' || coalesce(razao, ''))))
where deleted_at is null and coalesce(ativo, 1) = 1;
--> statement-breakpoint
create index idx_sk_customers_by_overdue on sk_customers (valor_titulos_vencidos desc,
                                                          upper(match_key(coalesce(nome, '') || ' ' || coalesce(razao, ''))))
where deleted_at is null and coalesce(ativo, 1) = 1;
