#pragma once

#include "zr_api/types/customers.h"
#include "zr_api/types/order_taking.h"
#include "zr_api/types/products.h"
#include "zr_offline/backend.h"
#include "zr_offline/failures.h"

/// The server's answer or, when the server is unavailable, the store's. They block: call them on a worker.
namespace zr_offline {

Fetched<zr_api::ProductPage> products_list(const Backend& backend, const zr_api::ProductsQuery& query);
Fetched<zr_api::FilterOptions> products_filter_options(const Backend& backend);
Fetched<zr_api::ProductDetail> products_detail(const Backend& backend, std::int64_t code);
Fetched<std::vector<zr_api::CodeStock>> products_branch_stock(const Backend& backend, zr_core::Branch branch,
                                                              const std::vector<std::int64_t>& codes);
Fetched<std::vector<zr_api::PaymentType>> payment_types_list_enabled(const Backend& backend);
Fetched<zr_api::CustomerPage> customers_list(const Backend& backend, const zr_api::CustomersQuery& query);
Fetched<zr_api::CustomerPlaces> customers_places(const Backend& backend, bool sellable_only);

/// These ask only the store, and give none when it cannot answer.
std::optional<std::string> price_table_name(const Backend& backend, const std::string& code);
std::optional<std::int64_t> product_code_by_reference(const Backend& backend, const std::vector<std::string>& barcodes);
std::optional<std::string> customer_trade_name(const Backend& backend, std::int64_t code);

}  // namespace zr_offline
