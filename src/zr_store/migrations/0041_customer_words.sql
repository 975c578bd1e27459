-- The customers' search keys by any three of their characters, so that a typed text of three or more finds the
-- customers whose keys hold it without reading every customer. Kept by the triggers below whenever the keys are
-- written, as they are after every write to the texts that they fold. A key is found by the customer's row id; an entry
-- whose customer has gone finds nothing, and is replaced when its id is used again.
create virtual table customer_words using fts5(name_key, address_key, city_key, tokenize = 'trigram case_sensitive 1');
--> statement-breakpoint
create trigger customer_words_keyed after update of name_key, address_key, city_key on sk_customers begin
  delete from customer_words where rowid in (old.rowid, new.rowid);
  insert into customer_words (rowid, name_key, address_key, city_key)
  values (new.rowid, new.name_key, new.address_key, new.city_key);
end;
--> statement-breakpoint
create trigger customer_words_removed after delete on sk_customers begin
  delete from customer_words where rowid = old.rowid;
end;
--> statement-breakpoint
insert into customer_words (rowid, name_key, address_key, city_key)
select rowid, name_key, address_key, city_key from sk_customers;
