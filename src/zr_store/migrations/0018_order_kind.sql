alter table orders add column kind text not null default 'sale';
