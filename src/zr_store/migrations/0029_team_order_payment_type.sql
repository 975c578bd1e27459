alter table team_orders add column payment_type_code text;
