alter table sk_customers add column ativo integer;
