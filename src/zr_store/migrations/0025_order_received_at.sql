alter table orders add column received_at integer;
