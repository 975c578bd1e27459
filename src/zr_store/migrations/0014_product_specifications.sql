alter table sk_prices add column preco_anterior real;
--> statement-breakpoint
alter table sk_products add column caixa_master integer;
--> statement-breakpoint
alter table sk_products add column capacidade text;
--> statement-breakpoint
alter table sk_products add column altura_cm real;
--> statement-breakpoint
alter table sk_products add column largura_cm real;
--> statement-breakpoint
alter table sk_products add column profundidade_cm real;
--> statement-breakpoint
alter table sk_products add column peso_bruto_kg real;
--> statement-breakpoint
alter table sk_products add column peso_liquido_kg real;
--> statement-breakpoint
alter table sk_products add column cubagem_m3 real;
--> statement-breakpoint
alter table sk_products add column marca text;
--> statement-breakpoint
alter table sk_products add column ncm text;
--> statement-breakpoint
alter table sk_products add column caracteristicas text;
--> statement-breakpoint
alter table sk_products add column lancamento integer not null default 0;
--> statement-breakpoint
alter table sk_products add column outlet integer not null default 0;
