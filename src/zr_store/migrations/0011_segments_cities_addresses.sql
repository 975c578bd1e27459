create table sk_business_segments (
  id text primary key not null,
  codigo_segmento integer not null,
  nome text not null,
  sync_hash text,
  synced_at integer,
  deleted_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create unique index sk_business_segments_codigo_segmento_unique on sk_business_segments (codigo_segmento);
--> statement-breakpoint
create table sk_cities (
  id text primary key not null,
  codigo_cidade integer not null,
  nome text not null,
  nome_busca text not null,
  uf text,
  codigo_ibge text,
  sync_hash text,
  synced_at integer,
  deleted_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create index idx_sk_cities_uf_nome_busca on sk_cities (uf, nome_busca);
--> statement-breakpoint
create unique index sk_cities_codigo_cidade_unique on sk_cities (codigo_cidade);
--> statement-breakpoint
alter table sk_customers add column ie_rg text;
--> statement-breakpoint
alter table sk_customers add column codigo_segmento integer;
--> statement-breakpoint
alter table sk_customers add column end_logradouro text;
--> statement-breakpoint
alter table sk_customers add column end_numero text;
--> statement-breakpoint
alter table sk_customers add column end_complemento text;
--> statement-breakpoint
alter table sk_customers add column end_bairro text;
--> statement-breakpoint
alter table sk_customers add column end_cep text;
--> statement-breakpoint
alter table sk_customers add column contatos text;
