create table sk_order_items (
  id text primary key not null,
  nunota integer not null,
  sequencia integer not null,
  codigo_produto integer not null,
  quantidade real not null,
  unidade text,
  valor_unitario real not null,
  valor_desconto real not null,
  valor_total real not null,
  synced_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create index idx_sk_order_items_nunota on sk_order_items (nunota);
--> statement-breakpoint
create table sk_orders (
  id text primary key not null,
  nunota integer not null,
  kind text not null,
  codigo_tipo_operacao integer not null,
  codigo_empresa integer not null,
  branch text,
  codigo_parceiro integer not null,
  codigo_vendedor integer not null,
  codigo_tipo_venda integer,
  data_negociacao text not null,
  valor_nota real not null,
  observacao text,
  numero_pedido2 text,
  origin text not null,
  stage text not null,
  items_synced_at integer,
  synced_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create index idx_sk_orders_nunota on sk_orders (nunota);
--> statement-breakpoint
create index idx_sk_orders_data on sk_orders (data_negociacao);
