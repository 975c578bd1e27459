alter table sk_customers add column end_latitude text;
--> statement-breakpoint
alter table sk_customers add column end_longitude text;
--> statement-breakpoint
-- Without a scope the next pull brings every row again, now with what was added here.
update sync_metadata set scope = null where resource = 'customers';
