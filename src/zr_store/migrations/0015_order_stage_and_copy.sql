alter table orders add column sankhya_stage text;
--> statement-breakpoint
alter table orders add column customer_copy_email text;
--> statement-breakpoint
alter table orders add column customer_copy_sent_at integer;
