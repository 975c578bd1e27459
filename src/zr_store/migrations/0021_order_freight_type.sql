alter table orders add column freight_type text;
