/*
 * Checks the list of orders against a test office whose answers can be failed, held back or
 * replaced: paging, searching, filtering, orders still waiting to be sent, drafts, and a tour that
 * runs by itself. What the office will answer is set before the press or key that asks for it.
 * Results are read from the screen's text and from the input of the last call. An order is queued
 * by making its push fail for good, and is then followed by its total.
 */
#include "flows/orders_flow.h"
#include "zr_core/format.h"

namespace zr_test {
namespace {

using nlohmann::json;

class OrdersList : public OrdersFlow {
 protected:
  // Counts the mentions of a text on the whole screen, so the result says something about rows
  // only when compared with zero or with an earlier count.
  std::size_t rows_of(const std::string& name) {
    const std::string screen = ui().screen_text();
    std::size_t count = 0;
    for (auto at = screen.find(name); at != screen.npos; at = screen.find(name, at + 1)) ++count;
    return count;
  }

  /// Through a redo of the invoiced order, with 77 mugs.
  void fill_in_an_order() {
    // The redo opens the form with the order's customer and lines. It is stepped forward until the
    // discount field of product 123 is there, so the number of steps is not assumed.
    open_order("9001");
    ui().press(t("orders.detail.redo"));
    while (ui().find_all("discount-123").empty()) ui().press("order-next");
    ui().fill("quantity-123", "77");
  }
};

TEST_F(OrdersList, AsksOnceForTheNextPageNearTheEnd) {
  EXPECT_EQ(office.received("orders.rows").size(), 1u);
  while_held("orders.rows", [&] {
    for (int turn = 0; turn < 8; ++turn) ui().wheel("orders-list", 500);
  });
  release_and_settle();
  // The count began anew when the holding started, so the first page's call is not in it. Eight
  // turns of the wheel made one call, for the rows from 50 on.
  ASSERT_EQ(office.received("orders.rows").size(), 1u);
  EXPECT_EQ(last_input("orders.rows")["offset"], 50);
  EXPECT_SHOWS("100 de ");
}

TEST_F(OrdersList, ALateAnswerToAnOlderSearchChangesNoRow) {
  // Only the call that mentions 9002 is held, so the search for 9003 is answered first.
  while_held({"orders.rows", "9002"}, [&] { search("9002"); });
  search("9003");
  // The older rows have to be gone before the screen is noted, or the comparison would start from
  // them.
  ui().wait_until([&] { return !ui().shows(t("legends.order.held")); });
  const std::string shown = ui().screen_text();
  release_and_settle();
  EXPECT_EQ(ui().screen_text(), shown);
  EXPECT_SHOWS(t("legends.order.refused"));
}

TEST_F(OrdersList, AFailedSearchDropsTheOldRowsAndCanBeRetried) {
  office.fail("orders.rows", 503);
  search("no such customer");
  EXPECT_SHOWS(t("login.errors.offline"));
  EXPECT_NOT_SHOWS("R$");
  ui().press(t("globalError.retry"));
  ui().press(t("orders.filters.clearAll"));
  EXPECT_EQ(ui().find("page-search").value, "");
  EXPECT_TRUE(ui().find("page-search").focused) << "The search, emptied, is where the user goes on";
  EXPECT_SHOWS("R$");
}

TEST_F(OrdersList, CountsNothingWhileTheOrdersAreUnknown) {
  office.fail("orders.rows", 503);
  ui().key("F5");
  EXPECT_SHOWS(t("login.errors.offline"));
  // The line breaks make this match a whole line; a count such as 50 could contain the bare text.
  EXPECT_NOT_SHOWS("\n" + t("orders.count", {{"total", "0"}}) + "\n") << "No count was given, so none is shown";
  // The count's line is kept, so that the tabs and the search stay where they are when it comes.
  EXPECT_THAT(moved_by([&] { ui().press(t("globalError.retry")); }), testing::IsEmpty());
  EXPECT_SHOWS("R$");
}

TEST_F(OrdersList, TheFilterIsCountedAsItIsEditedAndHoldsOnlyOnceApplied) {
  ui().press(t("orders.tabImported"));
  ui().press(t("orders.filters.button"));
  ui().press(t("orders.origin.site"));
  ui().press(t("orders.filters.periods.custom"));
  // Day first, with the century filled in: 5/3/20 is sent as 2020-03-05. In the amount below the
  // dot groups thousands and the comma marks decimals, so 1.234,5 is sent as 1234.5.
  ui().fill(t("orders.filters.from"), "5/3/20");
  ui().fill(t("orders.filters.minTotal"), "1.234,5");
  ui().fill(t("orders.filters.maxTotal"), "much");
  EXPECT_SHOWS(t("orders.filters.invalidMoney"));

  // The counts of the single keys arrive in any order, so one more is asked for alone.
  office.answer("orders.rows", R"({"items":[],"total":7,"tabCounts":{"orders":0,"imported":7}})");
  ui().press(t("orders.filters.sorts.newest"));
  const json counted = last_input("orders.rows");
  EXPECT_EQ(counted["limit"], 1);
  EXPECT_EQ(counted["filters"]["from"], "2020-03-05");
  EXPECT_EQ(counted["filters"]["minTotal"], 1234.5);
  EXPECT_EQ(counted["filters"]["origins"], json::array({"site"}));

  EXPECT_EQ(ui().find(t.plural("orders.filters.apply", 7)).rect.height, 48);
  ui().press(t.plural("orders.filters.apply", 7));
  EXPECT_EQ(last_input("orders.rows")["filters"], counted["filters"]);

  // Three are counted: the origin, the period and the lowest total. The unreadable highest total
  // is left out.
  ui().press(t("orders.filters.button") + " (3)");
  EXPECT_EQ(ui().find(t("orders.filters.minTotal")).value, "1234,5");
  // Clearing without applying changes nothing: the button still says 3 after the panel is closed.
  ui().press(t("orders.filters.clear"));
  ui().press(t("desktop.window.close"));
  EXPECT_SHOWS(t("orders.filters.button") + " (3)");

  ui().key("Escape");
  // The tab's label may name other things on the screen too, so only the one with the tab's role
  // is pressed.
  for (const auto& seen : ui().find_all(t("orders.tabOrders")))
    if (seen.role == zr_gui::Role::Tab) ui().press_at(seen.rect.center());
  EXPECT_EQ(last_input("orders.rows")["tab"], "orders");
  EXPECT_EQ(last_input("orders.rows")["filters"]["origins"], json::array());
}

TEST_F(OrdersList, AQueuedOrderComesFirstAndGivesWayToTheServers) {
  fill_in_an_order();
  ui().press("order-next");
  // With each push failing, the order stays queued here; the input of the failed call still tells
  // its total.
  office.fail("orders.syncPush", 503, always);
  ui().press("order-confirm");
  ASSERT_TRUE(office.orders().empty());
  const std::string total =
      zr_core::format::format_money(last_input("orders.syncPush")["operations"][0]["payload"]["total"]);

  search("");
  const std::string screen = ui().screen_text();
  // The first amount on the screen is the queued order's when both searches end at the same place.
  EXPECT_EQ(screen.find("R$"), screen.find(total));
  // The imported orders are the office's own: no order waiting on this computer stands among them.
  ui().press(t("orders.tabImported"));
  EXPECT_EQ(rows_of(total), 0u);
  EXPECT_NOT_SHOWS("\n" + t("orders.savedHere") + "\n");
  for (const auto& seen : ui().find_all(t("orders.tabOrders")))
    if (seen.role == zr_gui::Role::Tab) ui().press_at(seen.rect.center());
  EXPECT_GT(rows_of(total), 0u);
  search("Guanabara");
  EXPECT_EQ(rows_of(total), 0u);
  // Found by the trade name that its row shows, as by its tax id.
  search("Empório São");
  EXPECT_GT(rows_of(total), 0u);
  search("11.222.333/0001-81");
  const std::size_t mentions = rows_of(total);
  EXPECT_GT(mentions, 0u);

  office.heal();
  ui().advance(600s);
  ASSERT_EQ(office.orders().size(), 1u);
  // As many mentions as before the push: the office's row took the place of the queued one and did
  // not join it.
  EXPECT_EQ(rows_of(total), mentions);
  ui().press(total);
  EXPECT_EQ(last_input("orders.get")["id"], office.orders()[0].id);
}

TEST_F(OrdersList, AListThatFailedUnderAQueuedOrderCanBeAskedAgain) {
  fill_in_an_order();
  ui().press("order-next");
  office.fail("orders.syncPush", 503, always);
  ui().press("order-confirm");
  search("");
  office.fail("orders.rows", 503);
  ui().key("F5");
  EXPECT_SHOWS(t("login.errors.offline"));
  const auto asked = office.received("orders.rows").size();
  ui().press(t("globalError.retry"));
  EXPECT_GT(office.received("orders.rows").size(), asked);
}

TEST_F(OrdersList, TheFilterCountsTheQueuedOrderAsTheListDoes) {
  fill_in_an_order();
  ui().press("order-next");
  office.fail("orders.syncPush", 503, always);
  ui().press("order-confirm");
  search("");

  // The translated count is split at a placeholder into the words before and after the number, so
  // that the number can be cut from the screen in any wording.
  const auto [before, after] = [&] {
    const auto pattern = t("orders.count", {{"total", "@"}});
    return std::pair{pattern.substr(0, pattern.find('@')), pattern.substr(pattern.find('@') + 1)};
  }();
  const std::string screen = ui().screen_text();
  const auto end = screen.find(after + "\n");
  ASSERT_NE(end, screen.npos) << screen;
  // Goes back to the start of the line and past the leading words. On the first line rfind gives
  // npos, and adding 1 wraps it to 0.
  const auto start = screen.rfind('\n', end) + 1 + before.size();
  const std::string listed = screen.substr(start, end - start);

  std::string digits = listed;
  // Drops thousands separators, so 1.234 becomes 1234. The check below comes before stoll, which
  // throws on an empty text.
  std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
  ASSERT_FALSE(digits.empty()) << listed;

  ui().press(t("orders.filters.button"));
  EXPECT_SHOWS(t.plural("orders.filters.apply", std::stoll(digits)));
}

TEST_F(OrdersList, ARedoNamesTheCustomerByTheTradeName) {
  open_order("9001");
  ui().press(t("orders.detail.redo"));
  EXPECT_SHOWS(t("orders.form.customer") + "\nEmpório São José\n");
}

TEST_F(OrdersList, ANavigationWaitsForTheFormAndItsDraftCanBeReopenedAndDeleted) {
  fill_in_an_order();
  ui().key("Ctrl+6");
  EXPECT_SHOWS(t("orders.leave.title"));
  ui().press(t("orders.saveDraft"));
  EXPECT_NOT_SHOWS(t("orders.newOrder"));

  ui().key("Ctrl+4");
  ui().press(t("orders.tabDrafts"));
  // The tab counts its drafts, not the orders of the tab beside it.
  EXPECT_SHOWS("\n" + t("orders.count", {{"total", "1"}}) + "\n");
  ui().press(t.plural("orders.draftItems", 2));
  EXPECT_SHOWS(t("orders.sheet.download"));
  ui().key("Escape");
  ui().press(t("orders.deleteDraft"));
  EXPECT_SHOWS(t("orders.draftsEmptyTitle"));
  EXPECT_SHOWS("\n" + t("orders.count", {{"total", "0"}}) + "\n");
}

TEST_F(OrdersList, AChosenFilterMovesNoOptionBesideIt) {
  ui().press(t("orders.filters.button"));
  // All in sight, so that no press scrolls.
  for (const std::string& option : {t("legends.order.held"), t("orders.filters.periods.last7"),
                                    t("legends.order.invoiced"), t("legends.order.held")})
    EXPECT_THAT(moved_by([&] { ui().press(option); }), testing::IsEmpty()) << option;
}

TEST_F(OrdersList, ASubRepresentativeHasNoImportedTab) {
  EXPECT_SHOWS(t("orders.tabImported"));
  start_signed_in(seeded::sub_rep);
  ui().key("Ctrl+4");
  EXPECT_SHOWS(t("orders.tabDrafts"));
  EXPECT_NOT_SHOWS(t("orders.tabImported"));
}

using Tour = Flow;

TEST_F(Tour, PlacesAHeldOrderAndDiscardsIt) {
  // The tour signs in by itself, so it is given the user and password before the start.
  tour = {home.path(), seeded::rep, BackOffice::password(), true};
  start();
  // At most 600 turns of 100 ms, a minute of the test's clock; it ends sooner once the discard is
  // asked for.
  for (int frame = 0; frame < 600 && office.received("orders.discard").empty(); ++frame) {
    ui().paint();
    ui().advance(100ms);
  }
  ASSERT_EQ(office.orders().size(), 1u) << ui().screen_text();
  EXPECT_EQ(office.orders()[0].payload->at("hold"), true);
  EXPECT_EQ(office.orders()[0].status, "cancelled");
}

}  // namespace
}  // namespace zr_test
