alter table sk_products add column image_hash text;
