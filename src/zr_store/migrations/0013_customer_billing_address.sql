alter table sk_customers add column endereco_cobranca text;
