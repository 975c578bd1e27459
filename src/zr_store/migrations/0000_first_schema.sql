create table local_outbox (
  id text primary key not null,
  operation text not null,
  order_id text,
  status text not null default 'pending',
  payload text not null,
  attempts integer not null default 0,
  last_attempt_at integer,
  last_error text,
  scheduled_at integer not null,
  processed_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create table order_items (
  id text primary key not null,
  order_id text not null,
  product_sk_id text not null,
  product_snapshot text not null,
  quantity real not null,
  unit_price real not null,
  discount real not null default 0,
  line_total real not null,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create table order_payment_terms (
  id text primary key not null,
  order_id text not null,
  payment_type_code text not null,
  due_date integer not null,
  amount real not null,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create table orders (
  id text primary key not null,
  status text not null default 'draft',
  customer_sk_id text,
  proposed_customer_id text,
  customer_snapshot text not null,
  sales_rep_sk_id text not null,
  subtotal real not null,
  shipping_cost real not null default 0,
  total real not null,
  sankhya_order_model text,
  sankhya_order_number text,
  notes text,
  submitted_at integer,
  confirmed_at integer,
  attempt_count integer not null default 0,
  deleted_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create table proposed_customers (
  id text primary key not null,
  company_name text not null,
  trade_name text,
  tax_id text not null,
  email text,
  phone text,
  created_by_sales_rep_sk_id text,
  status text not null default 'pending',
  sankhya_customer_code integer,
  approved_at integer,
  rejected_at integer,
  rejected_reason text,
  deleted_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create table sk_customers (
  id text primary key not null,
  codigo_cliente integer not null,
  tipo text not null,
  cnpj_cpf text,
  nome text not null,
  razao text,
  email text,
  telefone_ddd text,
  telefone_numero text,
  limite_credito real,
  end_cidade text,
  end_uf text,
  sync_hash text,
  synced_at integer,
  deleted_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create unique index sk_customers_codigo_cliente_unique on sk_customers (codigo_cliente);
--> statement-breakpoint
create table sk_inventory (
  id text primary key not null,
  codigo_produto integer not null,
  codigo_empresa integer not null,
  codigo_local text not null,
  controle text not null,
  qtd_disponivel real,
  qtd_reservado real,
  sync_hash text,
  synced_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create table sk_prices (
  id text primary key not null,
  codigo_produto integer not null,
  codigo_tabela text not null,
  codigo_local_estoque text not null,
  controle text not null,
  unidade text not null,
  valor_unitario real,
  sync_hash text,
  synced_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create table sk_products (
  id text primary key not null,
  codigo_produto integer not null,
  descricao text not null,
  unidade text,
  ativo text,
  sync_hash text,
  synced_at integer,
  deleted_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create unique index sk_products_codigo_produto_unique on sk_products (codigo_produto);
--> statement-breakpoint
create table sk_sales_reps (
  id text primary key not null,
  codigo_vendedor integer not null,
  nome text not null,
  email text,
  ativo text,
  sync_hash text,
  synced_at integer,
  deleted_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create unique index sk_sales_reps_codigo_vendedor_unique on sk_sales_reps (codigo_vendedor);
--> statement-breakpoint
create table sk_stock_locations (
  id text primary key not null,
  codigo_local text not null,
  nome text not null,
  ativo text,
  sync_hash text,
  synced_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create unique index sk_stock_locations_codigo_local_unique on sk_stock_locations (codigo_local);
--> statement-breakpoint
create table sync_metadata (
  resource text primary key not null,
  last_synced_at integer,
  last_sync_status text,
  record_count integer not null default 0,
  updated_at integer not null
);
