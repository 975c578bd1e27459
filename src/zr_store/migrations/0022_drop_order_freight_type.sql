alter table orders drop column freight_type;
