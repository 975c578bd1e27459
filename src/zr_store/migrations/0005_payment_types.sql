create table sk_payment_types (
  id text primary key not null,
  codigo_tipo_venda integer not null,
  descricao text not null,
  sub_tipo_venda text,
  venda_min real,
  prazo_medio integer,
  sync_hash text,
  synced_at integer,
  deleted_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create unique index sk_payment_types_codigo_tipo_venda_unique on sk_payment_types (codigo_tipo_venda);
