alter table orders add column price_review text;
--> statement-breakpoint
alter table orders add column office_changes text;
