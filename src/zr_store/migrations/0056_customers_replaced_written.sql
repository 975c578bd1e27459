-- A customer that another's insert or update replaces, by its id or its code, is deleted without its delete triggers:
-- its row id is noted as written before the write that replaces it.
create trigger customers_written_replaced before insert on sk_customers begin
  insert into customers_written
  select c.rowid, w.writes from sk_customers c, table_writes w
  where w.name = 'sk_customers' and (c.id = new.id or c.codigo_cliente = new.codigo_cliente);
end;
--> statement-breakpoint
create trigger customers_written_replaced_by_update before update on sk_customers begin
  insert into customers_written
  select c.rowid, w.writes from sk_customers c, table_writes w
  where w.name = 'sk_customers' and (c.id = new.id or c.codigo_cliente = new.codigo_cliente) and c.rowid <> old.rowid;
end;
