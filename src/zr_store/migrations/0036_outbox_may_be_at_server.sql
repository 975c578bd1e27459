-- An order that an earlier run may have sent before it ended: the server is asked whether it holds the order before
-- the entry goes, since it would take the entry for a repeat and keep what it had.
alter table local_outbox add column may_be_at_server integer not null default 0;
