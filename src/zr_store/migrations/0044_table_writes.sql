-- How many times the tables that the searches hold in memory have been written, so that what a connection holds of one
-- is made again once another connection, or itself, has written it since. The triggers count every row written; a
-- table pulled whole sets them aside and counts once.
create table table_writes (
  name text primary key,
  writes integer not null
);
--> statement-breakpoint
insert into table_writes values ('sk_customers', 0);
--> statement-breakpoint
create trigger sk_customers_written_added after insert on sk_customers begin
  update table_writes set writes = writes + 1 where name = 'sk_customers';
end;
--> statement-breakpoint
create trigger sk_customers_written_changed after update on sk_customers begin
  update table_writes set writes = writes + 1 where name = 'sk_customers';
end;
--> statement-breakpoint
create trigger sk_customers_written_removed after delete on sk_customers begin
  update table_writes set writes = writes + 1 where name = 'sk_customers';
end;
