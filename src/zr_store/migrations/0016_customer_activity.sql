alter table sk_customers add column ultimo_pedido_em text;
--> statement-breakpoint
alter table sk_customers add column titulos_abertos integer not null default 0;
--> statement-breakpoint
alter table sk_customers add column valor_titulos_abertos real not null default 0;
--> statement-breakpoint
alter table sk_customers add column titulos_vencidos integer not null default 0;
--> statement-breakpoint
alter table sk_customers add column valor_titulos_vencidos real not null default 0;
