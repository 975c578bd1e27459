-- What the customer search looks for the typed text in: the names, the address and the city, in upper case and with
-- the Portuguese accents folded, so that a search no longer matches every letter of every customer against its forms.
-- A key of two texts holds them apart by a line break, which a typed key never holds. The triggers below keep the keys
-- in the transaction of every write to the customers.
alter table sk_customers add column name_key text;
--> statement-breakpoint
alter table sk_customers add column address_key text;
--> statement-breakpoint
alter table sk_customers add column city_key text;
--> statement-breakpoint
create view customer_keys_source as
select rowid as customer, match_key(coalesce(nome, '')) || char(10) || match_key(coalesce(razao, '')) as name_key,
       match_key(coalesce(end_logradouro, '')) || char(10) || match_key(coalesce(end_bairro, '')) as address_key,
       match_key(coalesce(end_cidade, '')) as city_key
from sk_customers;
--> statement-breakpoint
create trigger customer_keys_added after insert on sk_customers begin
  update sk_customers set (name_key, address_key, city_key) =
    (select name_key, address_key, city_key from customer_keys_source where customer = new.rowid)
  where rowid = new.rowid;
end;
--> statement-breakpoint
create trigger customer_keys_changed after update of nome, razao, end_logradouro, end_bairro, end_cidade on sk_customers
begin
  update sk_customers set (name_key, address_key, city_key) =
    (select name_key, address_key, city_key from customer_keys_source where customer = new.rowid)
  where rowid = new.rowid;
end;
--> statement-breakpoint
update sk_customers set (name_key, address_key, city_key) =
  (select name_key, address_key, city_key from customer_keys_source s where s.customer = sk_customers.rowid);
