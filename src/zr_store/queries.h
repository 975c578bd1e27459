#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "zr_api/types/customers.h"
#include "zr_api/types/order_taking.h"
#include "zr_api/types/products.h"
#include "zr_store/connection.h"
#include "zr_store/held.h"
#include "zr_store/queries/customers_held.h"
#include "zr_store/queries/products_held.h"

/// What the store answers in the server's place, in the server's records.
namespace zr_store::queries {

/// In the order of their codes: "2" before "10".
Stored<std::vector<zr_api::PriceTable>> price_tables(Connection& connection);
/// The one that most active customers have.
Stored<std::optional<std::string>> default_price_table(Connection& connection);
/// The active customers of each price table, and of none. The store keeps the counts until the customers change.
struct TableCustomers {
  std::optional<std::string> code;
  std::int64_t customers = 0;
};
Stored<std::vector<TableCustomers>> customers_by_price_table(Connection& connection);
/// Its name, unless that is blank.
Stored<std::optional<std::string>> price_table_by_code(Connection& connection, const std::string& code);
Stored<std::vector<zr_api::PaymentType>> payment_types(Connection& connection);
Stored<zr_api::FilterOptions> filter_options(Connection& connection);

/// Without its classifications and its stock.
Stored<zr_api::ProductDetail> product_detail(Connection& connection, std::int64_t code);
/// An active product that has one of these barcodes.
Stored<std::optional<std::int64_t>> product_code_by_reference(Connection& connection,
                                                              std::span<const std::string> references);
/// Makes on `reader` what the typed product search holds in memory, from the copy that the store keeps where it is
/// current; none where the products' writes are not counted.
Stored<std::optional<Held<HeldProducts>>> products_to_hold(Connection& reader);
/// Kept for the searches on `searcher`, which take it for as long as the products are as `reader` read them, and
/// copied into the store where its copy is not of them.
void hold_products(Connection& searcher, Held<HeldProducts> held);
/// Whether the searches on `searcher` hold the products as they are now.
Stored<bool> holds_products(Connection& searcher);
/// Active products in stock at one of `branches`, priced by `price_table`. These two replace the filter's own. A typed
/// text that is not a code, with no classification chosen, is found among the products held in memory, made on the
/// connection's first such search where nothing made them before.
Stored<zr_api::ProductPage> search_products(Connection& connection, const zr_api::ProductsQuery& query,
                                            const std::optional<std::string>& price_table,
                                            std::span<const zr_core::Branch> branches);
/// One for each code, and never below 0.
Stored<std::vector<zr_api::CodeStock>> branch_stock(Connection& connection, zr_core::Branch branch,
                                                    std::span<const std::int64_t> codes);

/// The texts of a customer that a typed text is looked for in.
enum class CustomerTexts { Names, Address, City };
/// How the typed text, normalised as the search compares it, is looked for in a customer's texts: the value
/// bound for it, and the condition that the texts hold that bound value.
struct CustomerTextMatch {
  std::function<std::string(std::string_view key)> bound;
  std::function<std::string(CustomerTexts texts, std::string_view placeholder)> holds;
  /// Whether a tax id and a state are looked up through their indexes, rather than tested in each customer read.
  bool through_indexes = false;
};

/// Makes on `reader` what the typed customer search holds in memory; none where the customers' writes are not counted.
Stored<std::optional<Held<HeldCustomers>>> customers_to_hold(Connection& reader);
/// Kept for the searches on `searcher`, which take it for as long as the customers are as `reader` read them: it may be
/// another connection of the same store, or the same one.
void hold_customers(Connection& searcher, Held<HeldCustomers> held);
/// Whether the searches on `searcher` hold the customers as they are now.
Stored<bool> holds_customers(Connection& searcher);

/// These know only active customers. A typed text with nothing chosen is found among the customers held in memory,
/// where they are held as they are now; else by the store's statements.
Stored<zr_api::CustomerPage> search_customers(Connection& connection, const zr_api::CustomersQuery& query);
/// The same search, with its texts matched in another way.
Stored<zr_api::CustomerPage> search_customers_matching(Connection& connection, const zr_api::CustomersQuery& query,
                                                       const CustomerTextMatch& match);
Stored<std::optional<zr_api::Customer>> customer_by_code(Connection& connection, std::int64_t code);
Stored<zr_api::CustomerPlaces> customer_places(Connection& connection);

}  // namespace zr_store::queries
