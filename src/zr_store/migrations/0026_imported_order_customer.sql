alter table sk_orders add column cliente_nome text;
--> statement-breakpoint
alter table sk_orders add column cliente_razao text;
--> statement-breakpoint
alter table sk_orders add column cliente_cnpj_cpf text;
--> statement-breakpoint
alter table sk_orders add column cliente_telefone text;
--> statement-breakpoint
alter table sk_orders add column cliente_email text;
--> statement-breakpoint
alter table sk_orders add column cliente_cidade text;
--> statement-breakpoint
alter table sk_orders add column cliente_uf text;
