alter table sync_metadata add column scope text;
