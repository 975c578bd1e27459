alter table orders add column branch text;
