alter table sk_products add column classificacoes text not null default '[]';
