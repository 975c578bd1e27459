/*
 * Answers the reads of the screens from the server, and from the local store when the server is
 * unavailable. Most functions pair a server call with a local query that gives the same type, and
 * `or_from_store` picks between them. The lookups at the end ask the local store alone, and give
 * none without one.
 */
#include "zr_offline/reads.h"

#include <algorithm>

#include "zr_api/procedures.h"
#include "zr_base/log.h"
#include "zr_offline/store.h"
#include "zr_offline/user_store.h"
#include "zr_store/queries.h"

namespace zr_offline {
namespace {

namespace queries = zr_store::queries;
using zr_core::Branch;

// The server has already been asked when this is entered, as its answer is an argument. `question`
// is the local query followed by its own arguments; `run` is given them only if the store is
// needed, and the query gets the connection in front of them.
template <class T, class... Question>
Fetched<T> or_from_store(const Backend& backend, zr_api::Answer<T> answer, const Question&... question) {
  if (answer) return std::move(*answer);
  // Logged even if the store goes on to answer.
  const auto error_class = call_failed(answer.error());
  // Any other class is an outcome to be shown, not covered up with local data. The test uses the
  // error's own class and not `error_class`: an unavailable call marked `unread` still goes to the
  // store, and gives `Unreadable` only if that fails too.
  if (answer.error().error_class != ApiErrorClass::Unavailable || !backend.store) return zr_base::fail(error_class);
  return backend.store->database.run(question...).map_error([&](const zr_store::StoreError& error) {
    zr_base::log::warn("zr_desktop::offline", "the local store could not answer",
                       {{"error", error.text}, {"path", answer.error().call}});
    // The store's own error is only logged; the screen gets the class of the server call that
    // failed first.
    return error_class;
  });
}

zr_store::Stored<zr_api::CustomerPage> local_customers_list(zr_store::Connection& connection,
                                                            const zr_api::CustomersQuery& query) {
  auto page = ZR_TRY(queries::search_customers(connection, query));
  // Set on each page from the store, whatever the query held.
  page.active_only = true;
  return page;
}

/// The chosen ones that the account may see, or else all that it may see.
std::vector<Branch> allowed_branches(const Backend& backend, const std::vector<Branch>& chosen) {
  constexpr auto every_branch = zr_base::enum_values<Branch>();
  auto visible = account_branches(backend).value_or(std::vector<Branch>{});
  // When the account's branches are not known, or there are none, every branch counts as visible.
  if (visible.empty()) visible.assign(every_branch.begin(), every_branch.end());
  auto allowed = visible;
  std::erase_if(allowed, [&](Branch branch) { return std::ranges::count(chosen, branch) == 0; });
  // For an account that sees A and B, choosing B and C gives B, while choosing only C, or nothing,
  // gives A and B. The result is thus not empty, and holds no branch outside the visible ones.
  return allowed.empty() ? visible : allowed;
}

zr_store::Stored<zr_api::ProductPage> local_products_list(zr_store::Connection& connection, const Backend& backend,
                                                          const zr_api::ProductsQuery& query) {
  auto price_table = query.filters.price_table;
  // The query's own price table comes first. The store's default is looked up only without one,
  // and an error there ends the read.
  if (!price_table) price_table = ZR_TRY(queries::default_price_table(connection));
  return queries::search_products(connection, query, price_table, allowed_branches(backend, query.filters.branches));
}

}  // namespace

Fetched<zr_api::ProductPage> products_list(const Backend& backend, const zr_api::ProductsQuery& query) {
  // `backend` is passed a second time as an argument of the local query, which needs it to find
  // the account's branches.
  return or_from_store(backend, zr_api::products_list(backend.api, query), local_products_list, backend, query);
}

Fetched<zr_api::FilterOptions> products_filter_options(const Backend& backend) {
  return or_from_store(backend, zr_api::products_filter_options(backend.api), queries::filter_options);
}

Fetched<zr_api::ProductDetail> products_detail(const Backend& backend, std::int64_t code) {
  return or_from_store(backend, zr_api::products_detail(backend.api, code), queries::product_detail, code);
}

Fetched<std::vector<zr_api::CodeStock>> products_branch_stock(const Backend& backend, Branch branch,
                                                              const std::vector<std::int64_t>& codes) {
  return or_from_store(backend, zr_api::products_branch_stock(backend.api, branch, codes), queries::branch_stock,
                       branch, codes);
}

Fetched<std::vector<zr_api::PaymentType>> payment_types_list_enabled(const Backend& backend) {
  return or_from_store(backend, zr_api::payment_types_list_enabled(backend.api), queries::payment_types);
}

Fetched<zr_api::CustomerPage> customers_list(const Backend& backend, const zr_api::CustomersQuery& query) {
  return or_from_store(backend, zr_api::customers_list(backend.api, query), local_customers_list, query);
}

Fetched<zr_api::CustomerPlaces> customers_places(const Backend& backend, bool sellable_only) {
  return or_from_store(backend, zr_api::customers_places(backend.api, sellable_only), queries::customer_places);
}

std::optional<std::string> price_table_name(const Backend& backend, const std::string& code) {
  if (!backend.store) return std::nullopt;
  // A store error and an unknown code both come out as none.
  return backend.store->database.run(queries::price_table_by_code, code).value_or(std::nullopt);
}

std::optional<std::string> customer_trade_name(const Backend& backend, std::int64_t code) {
  if (!backend.store) return std::nullopt;
  auto record = backend.store->database.run(queries::customer_by_code, code);
  // None covers three cases: the store failed, it has no such customer, or the customer has no
  // trade name.
  return record && *record ? (*record)->trade_name : std::nullopt;
}

std::optional<std::int64_t> product_code_by_reference(const Backend& backend,
                                                      const std::vector<std::string>& barcodes) {
  if (!backend.store) return std::nullopt;
  auto found = backend.store->database.run(queries::product_code_by_reference, barcodes);
  // Only a failed lookup is logged. A barcode that matches no product is an ordinary answer, and
  // gives none without a warning.
  if (!found)
    zr_base::log::warn("zr_desktop::offline", "a scanned code was not looked up", {{"error", found.error().text}});
  return found.value_or(std::nullopt);
}

}  // namespace zr_offline
