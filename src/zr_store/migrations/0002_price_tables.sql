create table sk_price_tables (
  id text primary key not null,
  codigo_tabela text not null,
  nome text,
  sync_hash text,
  synced_at integer,
  deleted_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create unique index sk_price_tables_codigo_tabela_unique on sk_price_tables (codigo_tabela);
--> statement-breakpoint
alter table sk_customers add column codigo_tabela_preco text;
