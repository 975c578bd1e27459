create table sk_receivables (
  id text primary key not null,
  nufin integer not null,
  codigo_parceiro integer not null,
  vencimento text,
  valor real not null,
  numero_nota integer,
  emissao text,
  parcela text,
  codigo_empresa integer,
  tipo_titulo integer,
  tipo_titulo_descricao text,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
create index idx_sk_receivables_parceiro on sk_receivables (codigo_parceiro);
--> statement-breakpoint
create unique index uq_sk_receivables_nufin on sk_receivables (nufin);
