/*
 * Calls the typed procedures of the client against the office and checks what comes back and,
 * where the exact form matters, the URL or JSON that went out. The fixture makes an office anew
 * for each test, and within a test later calls often build on earlier ones, as when the cursor of
 * one pull goes into the next. Orders, drafts and customer proposals are written through
 * `orders_sync_push`, each wrapped by `operation`; their effect is then read back by other calls.
 * `ok` and `error_of` throw on the wrong outcome, which ends the test there.
 */
#include "zr_api/procedures.h"

#include <numeric>

#include "connected.h"
#include "zr_base/random.h"
#include "zr_base/record.h"

namespace zr_api {
namespace {

using testing::HasSubstr;
namespace seeded = zr_test::seeded;

/// The stand-in's inputs are strict, so an answer also shows that the input was well formed.
using Procedures = Connected;

// Noon UTC on the fixture's `today`, so that what is sent does not depend on the clock.
constexpr auto moment = "2024-05-10T12:00:00.000Z";

// Turns a payload into free JSON beside the name of its kind. Nothing here checks that the two
// belong together, so the caller must pair them, as `CreateOrder` with an `OrderPayload`.
template <class Payload>
PushOperation operation(OutboxOperation kind, std::string id, const Payload& payload) {
  return {std::move(id), std::string(zr_base::enum_name(kind)), zr_base::FreeJson(zr_base::to_json(payload)), moment};
}

TEST_F(Procedures, AccountAndAnnouncements) {
  EXPECT_EQ(ok(core_account(api)).user.email, seeded::rep);
  // A call without input still sends one. Decoded it is
  // {"0":{"json":null,"meta":{"v":1,"values":["undefined"]}}}: call 0 of a batch, with a null that
  // is marked as undefined.
  EXPECT_EQ(last().url,
            "/app/api/trpc/"
            "core.account?batch=1&input=%7B%220%22%3A%7B%22json%22%3Anull%2C%22meta%22%3A%7B%22v%22%3A1%2C%22values%22%"
            "3A%5B%22undefined%22%5D%7D%7D%7D");
  EXPECT_EQ(last().headers["user-agent"], "VererivuVuvidaDesktop/0.135.1");

  const std::string id = office.announce({.title = "Promoção", .product_codes = {seeded::mug_at_10}});
  EXPECT_EQ(ok(announcements_list_active(api)).size(), 4);
  EXPECT_EQ(ok(announcements_react(api, id, Reaction::Dislike)).reaction, Reaction::Dislike);
  const auto page = ok(announcements_page(api, id));
  EXPECT_EQ(page.announcement.my_reaction, Reaction::Dislike);
  EXPECT_EQ(page.products.at(0).price, 10);
  // Giving no reaction takes the earlier one back.
  EXPECT_EQ(ok(announcements_react(api, id, std::nullopt)).reaction, std::nullopt);
}

TEST_F(Procedures, ASearchArrivesUnchangedUnderABasePath) {
  CustomersQuery query{.today = today, .limit = 50};
  // Each of these would arrive changed if it went into the URL as it is: a bare "+" is read as a
  // blank, and a bare "&" ends the parameter.
  query.search = "a+b & ç";
  ok(customers_list(api, query));
  EXPECT_THAT(last().url, testing::StartsWith("/app/api/trpc/customers.list?"));
  // The keys come out in alphabetical order, and fields left at their defaults are sent too, such
  // as "offset" and "sellableOnly".
  EXPECT_EQ(
      last_input(),
      R"({"filters":{"bills":[],"purchases":[],"sort":"name"},"limit":50,"offset":0,"search":"a+b & ç","sellableOnly":false,"today":"2024-05-10"})");
}

TEST_F(Procedures, Customers) {
  // A city is given together with its state, the two parted by a bar.
  const CustomersFilter in_campinas{.states = {"SP"}, .cities = {"SP|Campinas"}};
  EXPECT_EQ(ok(customers_list(api, {.filters = in_campinas, .today = today, .limit = 1})).items.at(0).city, "Campinas");
  EXPECT_FALSE(ok(customers_places(api, true)).cities.empty());
  EXPECT_EQ(ok(customers_get(api, seeded::customer_jose)).customer.trade_name, "Empório São José");
  const auto bills = ok(customers_receivables(
      api,
      {.sankhya_customer_code = seeded::customer_jose, .filters = {.states = {BillState::Overdue}}, .today = today}));
  ASSERT_EQ(bills.items.size(), 1);
  EXPECT_EQ(bills.items[0].valor, 100);
}

TEST_F(Procedures, Registration) {
  const auto options = ok(customers_registration_options(api));
  const City city = ok(customers_cities(api, "SP")).at(0);
  EXPECT_EQ(ok(customers_lookup_tax_id(api, "45723174000110")).status, LookupStatus::Found);

  // The segment, price table and city are taken from the lists that the office has just given, so
  // the proposal names codes that it knows.
  const ProposalPayload payload{{.tax_id = "45723174000110",
                                 .company_name = "Nova Ltda",
                                 .state_registration_exempt = true,
                                 .phone = "1133334444",
                                 .email = "nova@example.com",
                                 .business_segment_code = options.segments.at(0).code,
                                 .price_table_code = options.price_tables.at(0).code,
                                 .main_address = {"01310100", "Rua A", "1", {}, "Centro", city.code, city.name, "SP"},
                                 .contacts = {{"Ana"}}},
                                zr_base::new_uuid()};
  const auto result =
      ok(orders_sync_push(api, {operation(OutboxOperation::CreateCustomer, payload.local_proposed_id, payload)}))
          .results.at(0);
  // A push that succeeds as a call can still refuse single operations, so the status of the result
  // itself has to be checked. The reason is printed if it was refused.
  EXPECT_NE(result.status, "rejected") << result.reason_code.value_or("");
  EXPECT_THAT(ok(customers_list_proposals(api)),
              testing::Contains(testing::Field(&Proposal::company_name, "Nova Ltda")));
}

TEST_F(Procedures, Products) {
  const auto page = ok(products_list(api, {.limit = 2, .offset = 4}));
  EXPECT_EQ(page.offset, 4);
  EXPECT_EQ(page.items.size(), 2);
  EXPECT_EQ(ok(products_filter_options(api)).default_price_table, "1");
  EXPECT_EQ(ok(products_detail(api, seeded::plate_at_25_50)).prices.at(0).price, 25.5);
  EXPECT_EQ(ok(products_branch_stock(api, Branch::Wmb, {seeded::mug_at_10})).at(0).stock, 3);
}

TEST_F(Procedures, ElevenBatchedCallsWithOneFailingGiveTenResults) {
  std::vector<std::int64_t> codes(11);
  // Fills in 30001 to 30011; the third, 30003, then gives way to a code that is not found.
  std::iota(codes.begin(), codes.end(), 30001);
  codes[2] = 999'999;
  const auto products = ok(products_get(api, codes));
  ASSERT_EQ(products.size(), codes.size());
  // The outer answer is that of the whole request, and each element has its own. Results keep the
  // order of the codes, the failed one in its place, so they can be matched by index.
  for (std::size_t at = 0; at < codes.size(); ++at)
    if (at == 2)
      EXPECT_EQ(error_of(products[at]).code, TrpcCode::NotFound);
    else
      EXPECT_EQ(ok(products[at]).sankhya_product_code, codes[at]);
}

TEST_F(Procedures, ANameCutInTheMiddleOfAnEmojiSpoilsNoCallOfItsBatch) {
  const std::vector<std::int64_t> codes{seeded::mug_at_10, seeded::vase_at_50, seeded::plate_at_25_50};
  // The raw string leaves the escape for the JSON reader. It is the first half of a surrogate pair
  // without the second, which no valid text can hold, so it has to become U+FFFD without costing
  // the calls before and after it their answers.
  office.answer({"products.get", std::to_string(codes[1])}, R"({"sankhyaProductCode":2001,"name":"Vaso \ud83d"})");
  const auto products = ok(products_get(api, codes));
  ASSERT_EQ(products.size(), 3);
  EXPECT_EQ(ok(products[0]).sankhya_product_code, codes[0]);
  EXPECT_EQ(ok(products[1]).name, "Vaso \uFFFD");
  EXPECT_EQ(ok(products[2]).sankhya_product_code, codes[2]);
}

TEST_F(Procedures, OrderListsAndDetails) {
  EXPECT_EQ(ok(orders_rows(api, {.today = today, .search = "9007", .limit = 5, .tab = RowsTab::Imported}))
                .items.at(0)
                .sankhya_order_number,
            "9007");
  EXPECT_FALSE(
      ok(orders_customer_rows(api, {.sankhya_customer_code = seeded::customer_jose, .today = today, .limit = 5}))
          .items.empty());
  const auto detail = ok(orders_get(api, seeded::invoiced_order));
  EXPECT_EQ(detail.order.total, 22.5);
  EXPECT_TRUE(json_name(*detail.items.at(0).product_snapshot));
  EXPECT_FALSE(ok(orders_imported(api, seeded::imported_order)).items.empty());
  EXPECT_EQ(ok(orders_release(api, seeded::held_order)).id, seeded::held_order);
  // A held order that has been released can no longer be discarded. The reset below brings it back
  // as held, so that the same order can then be discarded.
  EXPECT_EQ(error_of(orders_discard(api, seeded::held_order)).code, TrpcCode::PreconditionFailed);
  office.reset();
  EXPECT_EQ(ok(orders_discard(api, seeded::held_order)).id, seeded::held_order);
  EXPECT_EQ(ok(payment_types_list_enabled(api)).size(), 5);
}

TEST_F(Procedures, Redo) {
  const auto edited = ok(orders_redo(api, {.order = seeded::refused_order, .edit = true}));
  EXPECT_EQ(edited.editing.value().id, seeded::refused_order);
  EXPECT_EQ(edited.adjustments.size(), 2);
  // The number of an imported order goes out as "nunota" with its source named, and the customer
  // given here is the one that the copy is for.
  const auto duplicate = ok(orders_redo(api, {.order = seeded::imported_order, .customer = seeded::customer_acucena}));
  EXPECT_EQ(duplicate.customer.value().code, seeded::customer_acucena);
  EXPECT_EQ(last_input(), R"({"customer":1002,"nunota":9007,"source":"imported"})");
}

TEST_F(Procedures, ACheckedSheetKeepsTheTypesOfItsCells) {
  // The cells hold what a sheet may: numbers, text, nothing, or a truth value where a quantity
  // belongs. The first number of each line is its row.
  const zr_core::order_sheet::OrderSheet sheet{
      .lines = {{8, 123.0, 2.0}, {9, std::string("ABC"), 2.5}, {10, std::nullopt, true}}};
  const auto checked = ok(orders_check_import(api, sheet, seeded::customer_jose));
  // Only the first line counts, 2 at 10; the other two are the issues.
  EXPECT_EQ(checked.total, 20);
  EXPECT_EQ(checked.issues.size(), 2);
  // Whole numbers held as doubles are written without a fraction, 123.0 as 123, while 2.5 keeps
  // its own.
  EXPECT_THAT(
      last().body,
      HasSubstr(
          R"([{"code":123,"quantity":2,"row":8},{"code":"ABC","quantity":2.5,"row":9},{"code":null,"quantity":true,"row":10}])"));
}

TEST_F(Procedures, PushesAnOrderAndADraft) {
  const OrderPayload order{.local_order_id = zr_base::new_uuid(),
                           .kind = OrderKind::Sale,
                           .branch = Branch::Sadik,
                           .customer = {seeded::customer_jose, "José", "11222333000181"},
                           .items = {{seeded::mug_at_10, 3, 10, 0, 30}},
                           .payment_terms = {{seeded::payment_without_minimum, "2024-05-10T00:00:00.000Z", 30}},
                           .subtotal = 30,
                           .total = 30,
                           .created_at = moment};
  const RemoteDraft draft{zr_base::new_uuid(), moment, {.notes = "amanhã", .lines = {{123, "Caneca", {}, 2, 10}}}};
  // Two kinds of operation travel in one push, and the order's result comes first, as it was sent.
  const auto answer =
      ok(orders_sync_push(api, {operation(OutboxOperation::CreateOrder, order.local_order_id, order),
                                operation(OutboxOperation::SaveOrderDraft, zr_base::new_uuid(), draft)}));
  EXPECT_EQ(answer.results.at(0).local_id, order.local_order_id);
  EXPECT_EQ(office.orders().at(0).total, 30);

  const auto changes = ok(orders_drafts_changes(api, std::nullopt));
  // Without a cursor "since" is sent as null, not left out.
  EXPECT_EQ(last_input(), R"({"since":null})");
  EXPECT_EQ(changes.drafts.at(0).content.notes, "amanhã");
  // The deletion is dated 13:00, an hour after the draft's own 12:00, which makes it the later
  // change.
  ok(orders_sync_push(api, {operation(OutboxOperation::DeleteOrderDraft, zr_base::new_uuid(),
                                      DeletedDraft{draft.id, "2024-05-10T13:00:00.000Z"})}));
  // The cursor was taken before the deletion, so asking from it brings the deletion.
  EXPECT_EQ(ok(orders_drafts_changes(api, changes.cursor)).deleted.at(0).id, draft.id);
}

TEST_F(Procedures, PullsFromACursor) {
  const auto first = ok(orders_sync_pull(api, {{"stock-alerts"}})).deltas.at(0);
  // Here a missing cursor is left out of the input altogether, unlike the "since" of the drafts.
  EXPECT_EQ(last_input(), R"({"resources":["stock-alerts"]})");
  // Added after the first pull, so asking from its cursor has to bring this one alert and none
  // from before.
  office.add_stock_alerts({seeded::mug_at_10}, "sold_out");
  const auto records = ok(orders_sync_pull(api, {{"stock-alerts"}, first.cursor})).deltas.at(0).records;
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(zr_base::from_json<StockAlert>(zr_base::Json(*records[0])).value().kind, zr_core::StockAlertKind::SoldOut);
}

TEST_F(Procedures, Reports) {
  const ReportQuery year{{.period = ReportPeriod::Last12}, today};
  // Kept to be compared with the totals of the table at the end.
  const double sales = ok(reports_overview(api, year)).current.sales;
  EXPECT_GT(sales, 0);
  EXPECT_FALSE(ok(reports_order_marks(api, year)).marks.empty());
  EXPECT_FALSE(ok(reports_by_origin(api, year)).empty());
  EXPECT_FALSE(ok(reports_portfolio(api, year)).bands.empty());
  EXPECT_EQ(ok(reports_rankings(api, year, 3)).customers.size(), 3);
  EXPECT_EQ(ok(reports_by_region(api, year, 4)).cities.size(), 4);
  EXPECT_EQ(ok(reports_lapsed_customers(api, year, 1)).semester.rows.size(), 1);
  const auto table = ok(reports_table(api, {.filters = year.filters, .today = today, .limit = 2}));
  EXPECT_EQ(table.rows.size(), 2);
  // The totals cover the whole period although only two rows were asked for, so they must agree
  // with the overview. Sums of doubles may differ slightly, hence the tolerance of 0.01.
  EXPECT_NEAR(table.totals.value, sales, 0.01);
}

}  // namespace
}  // namespace zr_api
