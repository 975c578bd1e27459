create table local_kv (
  "key" text primary key not null,
  value text not null,
  updated_at integer not null
);
