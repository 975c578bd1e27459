-- Each product's price in each table beside its name, in the order of the price sorts, so that a page by price, whose
-- equal prices go by name, is read from the front of it however many products share a price. A product's price in a
-- table is its lowest positive unit price there; a product without one, or that the search does not hold, has no row.
-- The triggers below keep it in the transaction of every write to the prices or to the products' names: those before
-- a write take away the rows that it may change, as they stand, and those after put back what it left.
create table product_prices (
  price_table text not null,
  price real not null,
  name text not null collate nocase,
  product integer not null,
  primary key (price_table, price, name, product)
) without rowid;
--> statement-breakpoint
create trigger product_prices_price_adding before insert on sk_prices begin
  delete from product_prices where price_table = new.codigo_tabela and product = new.codigo_produto
    and name = (select name from product_search where codigo_produto = new.codigo_produto)
    and price = (select min(valor_unitario) from sk_prices where codigo_tabela = new.codigo_tabela
                 and codigo_produto = new.codigo_produto and valor_unitario > 0);
end;
--> statement-breakpoint
create trigger product_prices_price_added after insert on sk_prices begin
  insert or replace into product_prices
  select pr.codigo_tabela, min(pr.valor_unitario), s.name, s.codigo_produto
  from sk_prices pr join product_search s on s.codigo_produto = pr.codigo_produto
  where pr.codigo_tabela = new.codigo_tabela and pr.codigo_produto = new.codigo_produto and pr.valor_unitario > 0
  group by pr.codigo_produto;
end;
--> statement-breakpoint
create trigger product_prices_price_changing before update of codigo_tabela, codigo_produto, valor_unitario
on sk_prices begin
  delete from product_prices where price_table = old.codigo_tabela and product = old.codigo_produto
    and name = (select name from product_search where codigo_produto = old.codigo_produto)
    and price = (select min(valor_unitario) from sk_prices where codigo_tabela = old.codigo_tabela
                 and codigo_produto = old.codigo_produto and valor_unitario > 0);
  delete from product_prices where price_table = new.codigo_tabela and product = new.codigo_produto
    and name = (select name from product_search where codigo_produto = new.codigo_produto)
    and price = (select min(valor_unitario) from sk_prices where codigo_tabela = new.codigo_tabela
                 and codigo_produto = new.codigo_produto and valor_unitario > 0);
end;
--> statement-breakpoint
create trigger product_prices_price_changed after update of codigo_tabela, codigo_produto, valor_unitario
on sk_prices begin
  insert or replace into product_prices
  select pr.codigo_tabela, min(pr.valor_unitario), s.name, s.codigo_produto
  from sk_prices pr join product_search s on s.codigo_produto = pr.codigo_produto
  where pr.valor_unitario > 0 and ((pr.codigo_tabela = old.codigo_tabela and pr.codigo_produto = old.codigo_produto)
                                   or (pr.codigo_tabela = new.codigo_tabela and pr.codigo_produto = new.codigo_produto))
  group by pr.codigo_tabela, pr.codigo_produto;
end;
--> statement-breakpoint
create trigger product_prices_price_removing before delete on sk_prices begin
  delete from product_prices where price_table = old.codigo_tabela and product = old.codigo_produto
    and name = (select name from product_search where codigo_produto = old.codigo_produto)
    and price = (select min(valor_unitario) from sk_prices where codigo_tabela = old.codigo_tabela
                 and codigo_produto = old.codigo_produto and valor_unitario > 0);
end;
--> statement-breakpoint
create trigger product_prices_price_removed after delete on sk_prices begin
  insert or replace into product_prices
  select pr.codigo_tabela, min(pr.valor_unitario), s.name, s.codigo_produto
  from sk_prices pr join product_search s on s.codigo_produto = pr.codigo_produto
  where pr.codigo_tabela = old.codigo_tabela and pr.codigo_produto = old.codigo_produto and pr.valor_unitario > 0
  group by pr.codigo_produto;
end;
--> statement-breakpoint
-- A product's rows in every table, as its prices and its row of the search give them.
create view product_prices_source as
select pr.codigo_tabela as price_table, min(pr.valor_unitario) as price, s.name as name, pr.codigo_produto as product
from sk_prices pr join product_search s on s.codigo_produto = pr.codigo_produto
where pr.valor_unitario > 0
group by pr.codigo_tabela, pr.codigo_produto;
--> statement-breakpoint
create trigger product_prices_product_adding before insert on product_search begin
  delete from product_prices where product = new.codigo_produto
    and name = (select name from product_search where codigo_produto = new.codigo_produto)
    and (price_table, price) in (select codigo_tabela, min(valor_unitario) from sk_prices
                                 where codigo_produto = new.codigo_produto and valor_unitario > 0 group by codigo_tabela);
end;
--> statement-breakpoint
create trigger product_prices_product_added after insert on product_search begin
  insert or replace into product_prices select * from product_prices_source where product = new.codigo_produto;
end;
--> statement-breakpoint
create trigger product_prices_product_renaming before update of codigo_produto, name on product_search begin
  delete from product_prices where product = old.codigo_produto and name = old.name
    and (price_table, price) in (select codigo_tabela, min(valor_unitario) from sk_prices
                                 where codigo_produto = old.codigo_produto and valor_unitario > 0 group by codigo_tabela);
end;
--> statement-breakpoint
create trigger product_prices_product_renamed after update of codigo_produto, name on product_search begin
  insert or replace into product_prices select * from product_prices_source where product = new.codigo_produto;
end;
--> statement-breakpoint
create trigger product_prices_product_removing before delete on product_search begin
  delete from product_prices where product = old.codigo_produto and name = old.name
    and (price_table, price) in (select codigo_tabela, min(valor_unitario) from sk_prices
                                 where codigo_produto = old.codigo_produto and valor_unitario > 0 group by codigo_tabela);
end;
--> statement-breakpoint
insert into product_prices select * from product_prices_source order by 1, 2, 3 collate nocase, 4;
--> statement-breakpoint
-- The prices in the order of their value served the price sorts, which now read the rows above.
drop index if exists idx_sk_prices_tabela_valor;
