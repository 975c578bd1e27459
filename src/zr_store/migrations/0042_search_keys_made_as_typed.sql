-- The search keys made again, now that each stored text is made a key as the typed text is: composed, with single
-- blanks whatever white space stood between the words, and the customers' in the full upper case. The keys of the
-- earlier way folded only the letters of ASCII and of Portuguese, so that a name typed as it is shown could miss itself.
update sk_customers set (name_key, address_key, city_key) =
  (select name_key, address_key, city_key from customer_keys_source s where s.customer = sk_customers.rowid);
--> statement-breakpoint
update product_search set name_key = unicode_lower(name);
--> statement-breakpoint
delete from product_words;
--> statement-breakpoint
insert into product_words (rowid, name_key) select codigo_produto, name_key from product_search;
