alter table sk_customers add column codigo_empresa_preferencial integer;
