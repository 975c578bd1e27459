alter table orders add column rejection_reason text;
