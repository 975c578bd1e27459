-- What the offline product search reads of each product, kept up to date by the triggers below in the transaction of
-- every write to the products or their stock, so that a search no longer sums the stock of every product it looks at.
-- The stock locations and the companies of the branches are those of the search.
create table product_search (
  codigo_produto integer primary key,
  listed integer not null,
  name text not null,
  name_key text not null,
  barcode text,
  launch integer not null,
  outlet integer not null,
  stock_sadik real not null default 0,
  stock_wmb real not null default 0,
  stock_twb real not null default 0
);
--> statement-breakpoint
create index product_search_by_name on product_search (name collate nocase);
--> statement-breakpoint
-- Words are found by any three characters of the lowered name.
create virtual table product_words using fts5(name_key, tokenize = 'trigram case_sensitive 1');
--> statement-breakpoint
-- A product's row of the search as its product and stock rows give it, in the columns of the table.
create view product_search_source as
select p.codigo_produto, coalesce(p.deleted_at is null and p.ativo = 'S', 0) as listed, p.descricao as name,
       unicode_lower(p.descricao) as name_key, trim(p.referencia) as barcode, coalesce(p.lancamento = 1, 0) as launch,
       coalesce(p.outlet = 1, 0) as outlet,
       max(coalesce((select sum(qtd_disponivel) from sk_inventory i where i.codigo_produto = p.codigo_produto
                     and codigo_empresa = 1 and codigo_local in ('10100', '10400', '11200')), 0), 0) as stock_sadik,
       max(coalesce((select sum(qtd_disponivel) from sk_inventory i where i.codigo_produto = p.codigo_produto
                     and codigo_empresa = 2 and codigo_local in ('10100', '10400', '11200')), 0), 0) as stock_wmb,
       max(coalesce((select sum(qtd_disponivel) from sk_inventory i where i.codigo_produto = p.codigo_produto
                     and codigo_empresa = 4 and codigo_local in ('10100', '10400', '11200')), 0), 0) as stock_twb
from sk_products p;
--> statement-breakpoint
create trigger product_search_product_added after insert on sk_products begin
  insert or replace into product_search select * from product_search_source where codigo_produto = new.codigo_produto;
  delete from product_words where rowid = new.codigo_produto;
  insert into product_words (rowid, name_key) values (new.codigo_produto, unicode_lower(new.descricao));
end;
--> statement-breakpoint
create trigger product_search_product_changed after update on sk_products begin
  delete from product_search where codigo_produto = old.codigo_produto;
  delete from product_words where rowid = old.codigo_produto;
  insert or replace into product_search select * from product_search_source where codigo_produto = new.codigo_produto;
  delete from product_words where rowid = new.codigo_produto;
  insert into product_words (rowid, name_key) values (new.codigo_produto, unicode_lower(new.descricao));
end;
--> statement-breakpoint
create trigger product_search_product_removed after delete on sk_products begin
  delete from product_search where codigo_produto = old.codigo_produto;
  delete from product_words where rowid = old.codigo_produto;
end;
--> statement-breakpoint
create trigger product_search_stock_added after insert on sk_inventory begin
  update product_search set (stock_sadik, stock_wmb, stock_twb) =
    (select stock_sadik, stock_wmb, stock_twb from product_search_source s
     where s.codigo_produto = product_search.codigo_produto)
  where codigo_produto = new.codigo_produto;
end;
--> statement-breakpoint
create trigger product_search_stock_changed after update on sk_inventory begin
  update product_search set (stock_sadik, stock_wmb, stock_twb) =
    (select stock_sadik, stock_wmb, stock_twb from product_search_source s
     where s.codigo_produto = product_search.codigo_produto)
  where codigo_produto in (old.codigo_produto, new.codigo_produto);
end;
--> statement-breakpoint
create trigger product_search_stock_removed after delete on sk_inventory begin
  update product_search set (stock_sadik, stock_wmb, stock_twb) =
    (select stock_sadik, stock_wmb, stock_twb from product_search_source s
     where s.codigo_produto = product_search.codigo_produto)
  where codigo_produto = old.codigo_produto;
end;
--> statement-breakpoint
insert into product_search select * from product_search_source;
--> statement-breakpoint
insert into product_words (rowid, name_key) select codigo_produto, name_key from product_search;
--> statement-breakpoint
-- A product's prices in one table, read from the index alone: the price sorts look them up for every product.
drop index if exists idx_sk_prices_tabela_produto;
--> statement-breakpoint
create index if not exists idx_sk_prices_tabela_produto_valores on sk_prices (codigo_tabela, codigo_produto, valor_unitario,
                                                                 preco_anterior);
