alter table sk_customers add column codigo_vendedor integer;
