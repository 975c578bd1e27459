drop index idx_sk_orders_data;
--> statement-breakpoint
alter table sk_orders add column data_movimento text;
--> statement-breakpoint
create index idx_sk_orders_movimento on sk_orders (data_movimento);
--> statement-breakpoint
-- Without a scope the next pull brings every row again, now with what was added here.
update sync_metadata set scope = null where resource = 'imported-orders';
