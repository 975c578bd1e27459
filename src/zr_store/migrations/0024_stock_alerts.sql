create table stock_alerts (
  id text primary key not null,
  pass_id text not null,
  codigo_produto integer not null,
  branch text not null,
  kind text not null,
  detected_at integer not null,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create index idx_stock_alerts_detected on stock_alerts (detected_at);
--> statement-breakpoint
create index idx_stock_alerts_produto on stock_alerts (codigo_produto);
