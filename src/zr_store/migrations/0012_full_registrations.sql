PRAGMA foreign_keys=OFF;
--> statement-breakpoint
create table __new_proposed_customers (
  id text primary key not null,
  company_name text not null,
  trade_name text,
  tax_id text not null,
  state_registration text,
  state_registration_exempt integer not null default 0,
  email text,
  phone text,
  business_segment_code integer,
  price_table_code text,
  main_address text,
  billing_address text,
  contacts text,
  created_by_sales_rep_sk_id text,
  status text not null default 'awaiting_send',
  sankhya_customer_code integer,
  approved_at integer,
  rejected_at integer,
  rejection_code text,
  rejected_reason text,
  deleted_at integer,
  created_at integer not null,
  updated_at integer not null
);
--> statement-breakpoint
-- A registration of the first form lacks what the back office now asks for, and so can no longer be sent.
insert into __new_proposed_customers (
  id, company_name, trade_name, tax_id, email, phone, created_by_sales_rep_sk_id, sankhya_customer_code,
  approved_at, rejected_at, rejected_reason, deleted_at, created_at, updated_at, status, rejection_code
)
select
  id, company_name, trade_name, tax_id, email, phone, created_by_sales_rep_sk_id, sankhya_customer_code,
  approved_at, rejected_at, rejected_reason, deleted_at, created_at, updated_at,
  case when sankhya_customer_code is not null then 'created' else 'refused' end,
  case when sankhya_customer_code is null then 'legacy_registration' end
from proposed_customers;
--> statement-breakpoint
drop table proposed_customers;
--> statement-breakpoint
alter table __new_proposed_customers rename to proposed_customers;
--> statement-breakpoint
PRAGMA foreign_keys=ON;
--> statement-breakpoint
alter table sk_price_tables add column enabled_for_registration integer not null default 0;
