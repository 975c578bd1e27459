#pragma once

#include <span>

#include "zr_api/types/customers.h"
#include "zr_api/types/order_taking.h"
#include "zr_api/types/products.h"
#include "zr_store/connection.h"

/// What the store answers in the server's place, in the server's records.
namespace zr_store::queries {

/// In the order of their codes: "2" before "10".
Stored<std::vector<zr_api::PriceTable>> price_tables(Connection& connection);
/// The one that most active customers have.
Stored<std::optional<std::string>> default_price_table(Connection& connection);
/// Its name, unless that is blank.
Stored<std::optional<std::string>> price_table_by_code(Connection& connection, const std::string& code);
Stored<std::vector<zr_api::PaymentType>> payment_types(Connection& connection);
Stored<zr_api::FilterOptions> filter_options(Connection& connection);

/// Without its classifications and its stock.
Stored<zr_api::ProductDetail> product_detail(Connection& connection, std::int64_t code);
/// An active product that has one of these barcodes.
Stored<std::optional<std::int64_t>> product_code_by_reference(Connection& connection,
                                                              std::span<const std::string> references);
/// Active products in stock at one of `branches`, priced by `price_table`. These two replace the filter's own.
Stored<zr_api::ProductPage> search_products(Connection& connection, const zr_api::ProductsQuery& query,
                                            const std::optional<std::string>& price_table,
                                            std::span<const zr_core::Branch> branches);
/// One for each code, and never below 0.
Stored<std::vector<zr_api::CodeStock>> branch_stock(Connection& connection, zr_core::Branch branch,
                                                    std::span<const std::int64_t> codes);

/// These three know only active customers.
Stored<zr_api::CustomerPage> search_customers(Connection& connection, const zr_api::CustomersQuery& query);
Stored<std::optional<zr_api::Customer>> customer_by_code(Connection& connection, std::int64_t code);
Stored<zr_api::CustomerPlaces> customer_places(Connection& connection);

}  // namespace zr_store::queries
