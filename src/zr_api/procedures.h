#pragma once

#include <variant>

#include "zr_api/client.h"
#include "zr_api/types/announcements.h"
#include "zr_api/types/bills.h"
#include "zr_api/types/customers.h"
#include "zr_api/types/drafts.h"
#include "zr_api/types/imported.h"
#include "zr_api/types/order_taking.h"
#include "zr_api/types/orders.h"
#include "zr_api/types/registration.h"
#include "zr_api/types/reports.h"
#include "zr_api/types/sync.h"
#include "zr_core/order_sheet.h"

/// One function for each of the back office's procedures, named after it.
namespace zr_api {

struct RedoRequest {
  /// An order's id, or the ERP note number of an imported one.
  std::variant<std::string, std::int64_t> order;
  /// Correct a refused order, rather than make a new one of it.
  bool edit = false;
  /// For another customer than the order's own.
  std::optional<std::int64_t> customer;
};

struct ReportQuery {
  ReportFilters filters;
  std::string today;
};

Answer<std::vector<Announcement>> announcements_list_active(const ApiClient& api);
Answer<AnnouncementPage> announcements_page(const ApiClient& api, const std::string& id);
Answer<Reacted> announcements_react(const ApiClient& api, const std::string& id, std::optional<Reaction> reaction);

Answer<AccountProfile> core_account(const ApiClient& api);
Answer<std::vector<PaymentType>> payment_types_list_enabled(const ApiClient& api);

Answer<CustomerPage> customers_list(const ApiClient& api, const CustomersQuery& query);
Answer<CustomerPlaces> customers_places(const ApiClient& api, bool sellable_only);
Answer<CustomerRecord> customers_get(const ApiClient& api, std::int64_t code);
Answer<CustomerBills> customers_receivables(const ApiClient& api, const ReceivablesRequest& request);
Answer<std::vector<Proposal>> customers_list_proposals(const ApiClient& api);
Answer<RegistrationOptions> customers_registration_options(const ApiClient& api);
Answer<std::vector<City>> customers_cities(const ApiClient& api, const std::string& state);
Answer<Lookup> customers_lookup_tax_id(const ApiClient& api, const std::string& tax_id);

Answer<RowsPage> orders_rows(const ApiClient& api, const RowsRequest& request);
Answer<CustomerRowsPage> orders_customer_rows(const ApiClient& api, const CustomerRowsRequest& request);
Answer<OrderDetail> orders_get(const ApiClient& api, const std::string& id);
/// Whether the server holds an order under this id, by `orders.get`: "not found" is no.
Answer<bool> holds_order(const ApiClient& api, const std::string& id);
/// Whether the server took a correction of the refused order `id`, by `orders.get`: it is then no longer one to
/// correct.
Answer<bool> holds_correction(const ApiClient& api, const std::string& id);
Answer<ImportedOrder> orders_imported(const ApiClient& api, std::int64_t nunota);
Answer<RedoDraft> orders_redo(const ApiClient& api, const RedoRequest& request);
Answer<Changed> orders_discard(const ApiClient& api, const std::string& id);
Answer<Changed> orders_release(const ApiClient& api, const std::string& id);
Answer<CheckedSheet> orders_check_import(const ApiClient& api, const zr_core::order_sheet::OrderSheet& sheet,
                                         std::optional<std::int64_t> picked_customer);
Answer<PushAnswer> orders_sync_push(const ApiClient& api, const std::vector<PushOperation>& operations);
Answer<PullAnswer> orders_sync_pull(const ApiClient& api, const PullRequest& request);
/// What of a delta a pulled value is.
enum class PulledPart { Record, RemovedId };
/// Takes a record, or a removed id, of a pull's answer as it arrives: the place of the delta around it in the answer,
/// that delta as far as it is read, and the value.
using PulledRecord = std::function<zr_base::Result<>(std::size_t delta_place, const zr_base::Json& delta,
                                                     zr_base::Json value, PulledPart part)>;
/// As `orders_sync_pull`, but each record and each removed id goes to `take` as soon as it is whole, and the deltas
/// come without them: a whole table, or the removal of one, is never held in the answer's tree. `records_annotated`
/// tells that the envelope changes records, which `take` then had as they were sent.
Answer<PullAnswer> orders_sync_pull_streamed(const ApiClient& api, const PullRequest& request, const PulledRecord& take,
                                             bool& records_annotated);
Answer<DraftChanges> orders_drafts_changes(const ApiClient& api, const std::optional<std::string>& since);

Answer<ProductPage> products_list(const ApiClient& api, const ProductsQuery& query);
Answer<FilterOptions> products_filter_options(const ApiClient& api);
Answer<ProductDetail> products_detail(const ApiClient& api, std::int64_t code);
Answer<std::vector<CodeStock>> products_branch_stock(const ApiClient& api, Branch branch,
                                                     const std::vector<std::int64_t>& codes);

Answer<Overview> reports_overview(const ApiClient& api, const ReportQuery& query);
Answer<OrderMarks> reports_order_marks(const ApiClient& api, const ReportQuery& query);
Answer<std::vector<OriginShare>> reports_by_origin(const ApiClient& api, const ReportQuery& query);
Answer<Portfolio> reports_portfolio(const ApiClient& api, const ReportQuery& query);
Answer<Rankings> reports_rankings(const ApiClient& api, const ReportQuery& query, std::uint32_t limit);
Answer<LapsedCustomers> reports_lapsed_customers(const ApiClient& api, const ReportQuery& query, std::uint32_t limit);
Answer<Regions> reports_by_region(const ApiClient& api, const ReportQuery& query, std::uint32_t cities);
Answer<Table> reports_table(const ApiClient& api, const TableRequest& request);

/// All in one request; a code that fails does not fail the others.
Answer<std::vector<Answer<CatalogProduct>>> products_get(const ApiClient& api, const std::vector<std::int64_t>& codes);

}  // namespace zr_api
