/*
 * Turns typed requests into calls of the back office's procedures, and their JSON answers into
 * typed records. Most functions build an input and hand it to `query_for` or `mutate`, which send
 * it by `call_one` and decode what returns by `read_answer`. Failures of the request, of the
 * procedure and of decoding all come back as the error of the `Answer`. Two functions go to the
 * client themselves: `products_get` puts one call for each code in a batch, and
 * `orders_sync_pull_streamed` lets `PulledRecords` take records out while the answer is still
 * being read.
 */
#include "zr_api/procedures.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "zr_api/superjson.h"
#include "zr_base/json_stream.h"
#include "zr_base/match.h"
#include "zr_base/record.h"

namespace zr_api {
namespace {

using zr_base::FreeJson;
using zr_base::Json;
using zr_base::to_json;
using zr_core::order_sheet::SheetCell;

// An error already in the answer is passed on as it is. Only a value that does not fit `T` makes a
// new error here, of kind `Decode`, which goes through `failed` with the procedure's name.
template <class T>
Answer<T> read_answer(Answer<Json>&& answer, std::string_view procedure) {
  if (!answer) return zr_base::fail(std::move(answer.error()));
  auto record = zr_base::from_json<T>(std::move(*answer));
  if (!record) return failed(procedure, ApiError::decode(procedure, record.error()));
  return std::move(*record);
}

/// A null input is an absent one.
Answer<Json> call_one(const ApiClient& api, CallKind kind, const char* procedure, Json input,
                      std::uint64_t most_body_bytes = most_answer_bytes) {
  const FreeJson envelope(input.is_null() ? superjson::undefined_input() : superjson::envelope(std::move(input)));
  // Two levels of failure meet here: `ZR_TRY` returns when the request as a whole failed, while a
  // failure of this one procedure stays inside the single answer and is returned with it.
  auto answers = ZR_TRY(api.call(kind, {{procedure, envelope}}, most_body_bytes));
  return std::move(answers.front());
}

// The default input is null, which `call_one` sends as an absent one, so procedures without
// arguments leave it out.
template <class T>
Answer<T> query_for(const ApiClient& api, const char* procedure, Json input = {}) {
  return read_answer<T>(call_one(api, CallKind::Query, procedure, std::move(input)), procedure);
}

template <class T>
Answer<T> mutate(const ApiClient& api, const char* procedure, Json input) {
  return read_answer<T>(call_one(api, CallKind::Mutation, procedure, std::move(input)), procedure);
}

// A list of places with nothing chosen is left out of the filters rather than sent empty. Looking
// up a key that is not there adds a null, which also counts as empty and is erased again.
Json customers_input(const CustomersQuery& query) {
  Json input = to_json(query);
  for (const char* places : {"states", "cities"})
    if (input["filters"][places].empty()) input["filters"].erase(places);
  return input;
}

// The kind of `order` decides the source: a string is the app's own id, a number an imported note.
// `edit` is sent only for the app's orders, so it has no effect on an imported one. `customer` is
// left out, not sent as null, when none is given.
Json redo_input(const RedoRequest& request) {
  Json input = zr_base::match(
      request.order,
      [&](const std::string& id) {
        return Json{{"source", "app"}, {"id", id}, {"edit", request.edit}};
      },
      [](std::int64_t nunota) {
        return Json{{"source", "imported"}, {"nunota", nunota}};
      });
  if (request.customer) input["customer"] = *request.customer;
  return input;
}

// Whole numbers go as JSON integers: 12.0 is sent as 12, while 12.5 stays a fraction. The bound is
// the largest integer up to which a double holds each one exactly, and it also keeps the cast
// within range. Infinity fails the bound and NaN the comparison with its own floor, so neither is
// cast.
Json cell_input(const SheetCell& cell) {
  constexpr double largest_exact = 9007199254740991;
  const auto* number = std::get_if<double>(&cell);
  if (number && *number == std::floor(*number) && std::abs(*number) <= largest_exact)
    return static_cast<std::int64_t>(*number);
  return std::visit([](const auto& value) { return Json(value); }, cell);
}

// Each line keeps its own row number, so an answer can be matched to the sheet even where rows
// were skipped. A line without a code is still sent, with a null code.
Json sheet_input(const zr_core::order_sheet::OrderSheet& sheet) {
  Json rows = Json::array();
  for (const auto& line : sheet.lines)
    rows.push_back({{"row", line.row},
                    {"code", line.code ? cell_input(*line.code) : Json()},
                    {"quantity", cell_input(line.quantity)}});
  return {{"branch", to_json(sheet.branch)},
          {"version", sheet.version},
          {"generatedAt", to_json(sheet.generated_at)},
          {"customerTaxId", to_json(sheet.customer_tax_id)},
          {"customerName", to_json(sheet.customer_name)},
          {"buyer", to_json(sheet.buyer)},
          {"notes", to_json(sheet.notes)},
          {"rows", std::move(rows)}};
}

// Adds the filters and the day to whatever `input` already holds; a null one becomes an object at
// the first key. With a limit of 10 the result has `limit`, `filters` and `today` side by side.
Json report_input(const ReportQuery& query, Json input = {}) {
  input["filters"] = to_json(query.filters);
  input["today"] = query.today;
  return input;
}

}  // namespace

Answer<std::vector<Announcement>> announcements_list_active(const ApiClient& api) {
  return query_for<std::vector<Announcement>>(api, "announcements.listActive");
}

Answer<AnnouncementPage> announcements_page(const ApiClient& api, const std::string& id) {
  return query_for<AnnouncementPage>(api, "announcements.page", {{"id", id}});
}

Answer<Reacted> announcements_react(const ApiClient& api, const std::string& id, std::optional<Reaction> reaction) {
  // The `reaction` key is sent even when there is no reaction, unlike the optional customer in
  // `redo_input`.
  return mutate<Reacted>(api, "announcements.react", {{"id", id}, {"reaction", to_json(reaction)}});
}

Answer<AccountProfile> core_account(const ApiClient& api) { return query_for<AccountProfile>(api, "core.account"); }

Answer<std::vector<PaymentType>> payment_types_list_enabled(const ApiClient& api) {
  return query_for<std::vector<PaymentType>>(api, "paymentTypes.listEnabled");
}

Answer<CustomerPage> customers_list(const ApiClient& api, const CustomersQuery& query) {
  return query_for<CustomerPage>(api, "customers.list", customers_input(query));
}

Answer<CustomerPlaces> customers_places(const ApiClient& api, bool sellable_only) {
  return query_for<CustomerPlaces>(api, "customers.places", {{"sellableOnly", sellable_only}});
}

Answer<CustomerRecord> customers_get(const ApiClient& api, std::int64_t code) {
  return query_for<CustomerRecord>(api, "customers.get", {{"sankhyaCustomerCode", code}});
}

Answer<CustomerBills> customers_receivables(const ApiClient& api, const ReceivablesRequest& request) {
  return query_for<CustomerBills>(api, "customers.receivables", to_json(request));
}

Answer<std::vector<Proposal>> customers_list_proposals(const ApiClient& api) {
  return query_for<std::vector<Proposal>>(api, "customers.listProposals");
}

Answer<RegistrationOptions> customers_registration_options(const ApiClient& api) {
  return query_for<RegistrationOptions>(api, "customers.registrationOptions");
}

Answer<std::vector<City>> customers_cities(const ApiClient& api, const std::string& state) {
  return query_for<std::vector<City>>(api, "customers.cities", {{"uf", state}});
}

Answer<Lookup> customers_lookup_tax_id(const ApiClient& api, const std::string& tax_id) {
  return query_for<Lookup>(api, "customers.lookupTaxId", {{"taxId", tax_id}});
}

Answer<RowsPage> orders_rows(const ApiClient& api, const RowsRequest& request) {
  return query_for<RowsPage>(api, "orders.rows", to_json(request));
}

Answer<CustomerRowsPage> orders_customer_rows(const ApiClient& api, const CustomerRowsRequest& request) {
  return query_for<CustomerRowsPage>(api, "orders.customerRows", to_json(request));
}

Answer<OrderDetail> orders_get(const ApiClient& api, const std::string& id) {
  return query_for<OrderDetail>(api, "orders.get", {{"id", id}});
}

Answer<bool> holds_order(const ApiClient& api, const std::string& id) {
  auto detail = orders_get(api, id);
  if (detail) return true;
  // Both tests are needed: only the procedure's own "not found" means no. A 404 of kind `Status`
  // leaves `code` at its default and stays an error, as does a lost connection, so that a caller
  // does not take it for a missing order.
  if (detail.error().kind == ApiError::Kind::Trpc && detail.error().code == TrpcCode::NotFound) return false;
  return zr_base::fail(std::move(detail.error()));
}

// Unlike in `holds_order`, an order that is not found is an error here, not a no.
Answer<bool> holds_correction(const ApiClient& api, const std::string& id) {
  return orders_get(api, id).map([](const OrderDetail& detail) { return !detail.correctable; });
}

Answer<ImportedOrder> orders_imported(const ApiClient& api, std::int64_t nunota) {
  return query_for<ImportedOrder>(api, "orders.imported", {{"nunota", nunota}});
}

Answer<RedoDraft> orders_redo(const ApiClient& api, const RedoRequest& request) {
  return query_for<RedoDraft>(api, "orders.redo", redo_input(request));
}

Answer<Changed> orders_discard(const ApiClient& api, const std::string& id) {
  return mutate<Changed>(api, "orders.discard", {{"id", id}});
}

Answer<Changed> orders_release(const ApiClient& api, const std::string& id) {
  return mutate<Changed>(api, "orders.release", {{"id", id}});
}

Answer<CheckedSheet> orders_check_import(const ApiClient& api, const zr_core::order_sheet::OrderSheet& sheet,
                                         std::optional<std::int64_t> picked_customer) {
  return mutate<CheckedSheet>(api, "orders.checkImport",
                              {{"pickedCustomerCode", to_json(picked_customer)}, {"sheet", sheet_input(sheet)}});
}

Answer<PushAnswer> orders_sync_push(const ApiClient& api, const std::vector<PushOperation>& operations) {
  return mutate<PushAnswer>(api, "orders.syncPush", {{"operations", to_json(operations)}});
}

namespace {

/// Whether a path of the envelope's annotations leads into a delta's records: "deltas.N.records…", or "deltas.N.2…"
/// of a delta given by position, or the same under "0." of an answer given by position.
bool leads_into_records(std::string_view step) {
  // Given by name, the records show in the word itself, wherever it stands in the step; the rest
  // deals with places given by number.
  if (step.find("records") != std::string_view::npos) return true;
  if (step.starts_with("deltas."))
    step.remove_prefix(std::string_view("deltas.").size());
  else if (step.starts_with("0."))
    step.remove_prefix(std::string_view("0.").size());
  else
    return false;
  // What is left starts with the delta's place, and the field follows the first dot.
  // "deltas.3.2.total" becomes "3.2.total", whose field "2" is the records; "deltas.3.20" does not
  // match, since "2" must end there or be followed by a dot.
  const auto dot = step.find('.');
  return dot != std::string_view::npos && (step.substr(dot + 1) == "2" || step.substr(dot + 1).starts_with("2."));
}

/// The same of the steps of a path, alone or as one, which a tree of annotations may split anywhere.
bool leads_into_records(std::span<const std::string> steps) {
  // Steps such as "deltas" and "3.2" say nothing alone, but joined they read "deltas.3.2" and
  // match.
  std::string joined;
  for (const auto& step : steps) {
    if (leads_into_records(step)) return true;
    joined += joined.empty() ? step : "." + step;
  }
  return leads_into_records(joined);
}

/// The records and removed ids of a pull's deltas: "0.result.data.json.deltas.N.records.N" and "….deleted.N", or
/// "….deltas.N.2.N" and "….deltas.N.3.N" of a delta given by position, where "json.0" stands for "json.deltas" in an
/// answer given by position; without the batch's place when the answer is not a list.
class PulledRecords : public zr_base::JsonTaker {
 public:
  // Only a reference to `take` is kept, so it must outlive this object.
  explicit PulledRecords(const PulledRecord& take) : take_(take) {}

  // Decides by the path alone whether a value is to be taken, and leaves in the members what
  // `take` needs to know of it. The two therefore work as a pair: `take` relies on the state left
  // by the last path accepted.
  bool takes(std::span<const std::string> path) override {
    if (!path.empty() && path[0] == "0") path = path.subspan(1);
    // Annotations lie under "meta", so they never fit the shape tested below and must be looked at
    // first. Once set, the flag stays set for the whole answer.
    if (path.size() > 4 && path[0] == "result" && path[1] == "data" && path[2] == "meta" && path[3] == "values")
      annotates_records |= leads_into_records(path.subspan(4));
    // An empty step stands for one that is tested later or may be anything: the fourth is the
    // deltas, the fifth a delta's place, the sixth its field and the seventh the place within that
    // field. The length must match exactly, so neither the list itself nor a part of a record is
    // taken.
    constexpr std::string_view steps[] = {"result", "data", "json", "", "", "", ""};
    if (path.size() != std::size(steps)) return false;
    for (std::size_t at = 0; at < path.size(); ++at)
      if (!steps[at].empty() && path[at] != steps[at]) return false;
    // By position an answer's deltas are its first value, a delta's records its third and its removed ids its fourth.
    answer_by_position_ = path[3] == "0";
    if (path[3] != "deltas" && !answer_by_position_) return false;
    by_position_ = path[5] == "2" || path[5] == "3";
    if (path[5] != "records" && path[5] != "deleted" && !by_position_) return false;
    // Each value taken is whole before the next is asked of.
    part_ = path[5] == "records" || path[5] == "2" ? PulledPart::Record : PulledPart::RemovedId;
    return true;
  }

  zr_base::Result<> take(std::span<Json* const> open, Json value) override {
    // `open` holds the containers around the value, the innermost last: the list of records or
    // ids, then its delta, the list of deltas and the answer. The seven steps that `takes` demands
    // make sure that all four are there.
    const Json& delta = *open[open.size() - 2];
    // A key "2" or "3" of a delta given by name names no field, nor a key "0" of an answer given by name: its value is
    // passed over.
    if (by_position_ && !delta.is_array()) return {};
    if (answer_by_position_ && !open[open.size() - 4]->is_array()) return {};
    // The delta being read is the last in its list so far, so the list's size less one is its
    // place: with three deltas there, the place is 2.
    return take_(open[open.size() - 3]->size() - 1, delta, std::move(value), part_);
  }

  bool annotates_records = false;

 private:
  const PulledRecord& take_;
  PulledPart part_ = PulledPart::Record;
  bool answer_by_position_ = false;
  bool by_position_ = false;
};

}  // namespace

Answer<PullAnswer> orders_sync_pull_streamed(const ApiClient& api, const PullRequest& request, const PulledRecord& take,
                                             bool& records_annotated) {
  constexpr auto procedure = "orders.syncPull";
  PulledRecords taker(take);
  const FreeJson envelope(superjson::envelope(to_json(request)));
  auto answers = api.call_streamed(CallKind::Query, {{procedure, envelope}}, most_streamed_pull_bytes, taker);
  // Set before the error is looked at, so the caller learns of annotations even when the answer
  // broke off. By then `take` may have had records, and nothing here takes them back.
  records_annotated = taker.annotates_records;
  if (!answers) return zr_base::fail(std::move(answers.error()));
  // What is decoded is the tree that remains once the taken values are out of it, with the deltas'
  // other fields.
  return read_answer<PullAnswer>(std::move(answers->front()), procedure);
}

Answer<PullAnswer> orders_sync_pull(const ApiClient& api, const PullRequest& request) {
  // As any answer held whole: a whole table is read as it arrives, by `orders_sync_pull_streamed`.
  return query_for<PullAnswer>(api, "orders.syncPull", to_json(request));
}

Answer<DraftChanges> orders_drafts_changes(const ApiClient& api, const std::optional<std::string>& since) {
  return query_for<DraftChanges>(api, "orders.drafts.changes", {{"since", to_json(since)}});
}

Answer<ProductPage> products_list(const ApiClient& api, const ProductsQuery& query) {
  return query_for<ProductPage>(api, "products.list", to_json(query));
}

Answer<FilterOptions> products_filter_options(const ApiClient& api) {
  return query_for<FilterOptions>(api, "products.filterOptions");
}

Answer<ProductDetail> products_detail(const ApiClient& api, std::int64_t code) {
  return query_for<ProductDetail>(api, "products.detail", {{"sankhyaProductCode", code}});
}

Answer<std::vector<CodeStock>> products_branch_stock(const ApiClient& api, Branch branch,
                                                     const std::vector<std::int64_t>& codes) {
  return query_for<std::vector<CodeStock>>(api, "products.branchStock",
                                           {{"branch", to_json(branch)}, {"codes", codes}});
}

Answer<Overview> reports_overview(const ApiClient& api, const ReportQuery& query) {
  return query_for<Overview>(api, "reports.overview", report_input(query));
}

Answer<OrderMarks> reports_order_marks(const ApiClient& api, const ReportQuery& query) {
  return query_for<OrderMarks>(api, "reports.orderMarks", report_input(query));
}

Answer<std::vector<OriginShare>> reports_by_origin(const ApiClient& api, const ReportQuery& query) {
  return query_for<std::vector<OriginShare>>(api, "reports.byOrigin", report_input(query));
}

Answer<Portfolio> reports_portfolio(const ApiClient& api, const ReportQuery& query) {
  return query_for<Portfolio>(api, "reports.portfolio", report_input(query));
}

Answer<Rankings> reports_rankings(const ApiClient& api, const ReportQuery& query, std::uint32_t limit) {
  return query_for<Rankings>(api, "reports.rankings", report_input(query, {{"limit", limit}}));
}

Answer<LapsedCustomers> reports_lapsed_customers(const ApiClient& api, const ReportQuery& query, std::uint32_t limit) {
  return query_for<LapsedCustomers>(api, "reports.lapsedCustomers", report_input(query, {{"limit", limit}}));
}

Answer<Regions> reports_by_region(const ApiClient& api, const ReportQuery& query, std::uint32_t cities) {
  return query_for<Regions>(api, "reports.byRegion", report_input(query, {{"cities", cities}}));
}

Answer<Table> reports_table(const ApiClient& api, const TableRequest& request) {
  return query_for<Table>(api, "reports.table", to_json(request));
}

// A code given twice is asked for twice: 7, 9, 7 makes three calls. The results keep the order in
// which the client gives the answers, and a failed one holds its error in its own place, so none
// is dropped.
Answer<std::vector<Answer<CatalogProduct>>> products_get(const ApiClient& api, const std::vector<std::int64_t>& codes) {
  constexpr auto procedure = "products.get";
  std::vector<Call> calls;
  for (const auto code : codes)
    calls.push_back({procedure, FreeJson(superjson::envelope({{"sankhyaProductCode", code}}))});
  // Only a failure of the whole batch returns here, and then there is no list at all.
  auto answers = ZR_TRY(api.call(CallKind::Query, calls));
  std::vector<Answer<CatalogProduct>> products;
  for (auto& answer : answers) products.push_back(read_answer<CatalogProduct>(std::move(answer), procedure));
  return products;
}

}  // namespace zr_api
