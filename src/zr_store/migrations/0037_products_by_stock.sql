-- The products in the order of their stock at every branch, as the search sorts them when all branches count, so that
-- a page of that sort is read from the front of the index rather than after sorting every product.
create index if not exists product_search_by_stock on product_search (0.0 + stock_sadik + stock_wmb + stock_twb desc,
                                                                      name collate nocase);
