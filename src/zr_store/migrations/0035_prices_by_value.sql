-- A table's prices in the order of their value, so that the price sorts read a page's products first and stop there.
create index if not exists idx_sk_prices_tabela_valor on sk_prices (codigo_tabela, valor_unitario, codigo_produto);
