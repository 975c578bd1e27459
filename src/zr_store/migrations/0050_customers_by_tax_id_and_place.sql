-- The customers' tax ids by any three of their characters, as their keys are, so that a typed tax id or a part of one
-- finds its customers without reading every customer. A tax id is kept as the customer's row holds it, and found by the
-- row id; the triggers below keep it in the transaction of every write to it.
create virtual table customer_tax_ids using fts5(tax_id, tokenize = 'trigram case_sensitive 1');
--> statement-breakpoint
create trigger customer_tax_ids_added after insert on sk_customers begin
  insert into customer_tax_ids (rowid, tax_id) values (new.rowid, new.cnpj_cpf);
end;
--> statement-breakpoint
create trigger customer_tax_ids_changed after update of cnpj_cpf on sk_customers begin
  delete from customer_tax_ids where rowid in (old.rowid, new.rowid);
  insert into customer_tax_ids (rowid, tax_id) values (new.rowid, new.cnpj_cpf);
end;
--> statement-breakpoint
create trigger customer_tax_ids_removed after delete on sk_customers begin
  delete from customer_tax_ids where rowid = old.rowid;
end;
--> statement-breakpoint
insert into customer_tax_ids (rowid, tax_id) select rowid, cnpj_cpf from sk_customers;
--> statement-breakpoint
-- The active customers by their state and city as the search and the filters compare them, so that a state typed or
-- chosen, or a city chosen, is found without reading every customer.
create index if not exists idx_sk_customers_by_place on sk_customers (trim(end_uf), trim(end_cidade))
where deleted_at is null and coalesce(ativo, 1) = 1;
