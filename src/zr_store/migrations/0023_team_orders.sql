create table team_order_items (
  id text primary key not null,
  order_id text not null,
  product_sk_id text not null,
  product_snapshot text,
  quantity real not null,
  unit_price real not null,
  discount real not null default 0,
  line_total real not null,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create index idx_team_order_items_order_id on team_order_items (order_id);
--> statement-breakpoint
create table team_orders (
  id text primary key not null,
  number integer not null,
  status text not null,
  sub_rep_id text not null,
  customer_sk_id text,
  customer_snapshot text,
  subtotal real not null,
  shipping_cost real not null default 0,
  total real not null,
  branch text,
  kind text not null default 'sale',
  sankhya_order_number text,
  sankhya_stage text,
  notes text,
  submitted_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create index idx_team_orders_created_at on team_orders (created_at);
--> statement-breakpoint
create index idx_team_orders_sub_rep on team_orders (sub_rep_id);
