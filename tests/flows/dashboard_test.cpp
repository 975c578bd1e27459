#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "flows/flow.h"
#include "zr_core/dates.h"
#include "zr_core/format.h"
#include "zr_ui/palette.h"

namespace zr_test {
namespace {

using zr_base::Json;
using zr_core::format::format_money;
namespace color = zr_ui::color;

// The reports that one load of the dashboard asks for, each once. The reload flow expects 7 calls,
// the length of this list, so the two change together. The table behind the year comparison is
// left out because opening that view is what requests it.
constexpr const char* procedures[] = {"reports.overview",       "reports.orderMarks", "reports.rankings",
                                      "reports.byRegion",       "reports.byOrigin",   "reports.portfolio",
                                      "reports.lapsedCustomers"};

// Builds the headline report with only the current sales and the comparable flag left to the
// caller. The changes are fixed and need not agree with the amounts: each gives its card a
// different badge, namely 12.3%, 0%, new, 75%, 100% and 200%, and other flows find the cards by
// those texts.
std::string overview(double sales, bool comparable = true) {
  const auto figures = [](double amount) {
    // The fractions exercise rounding to whole counts: 2.5 orders are shown as 3 and 1234.4
    // customers as 1,234. The single bonus order calls for the singular wording.
    return Json{{"sales", amount}, {"orders", 2.5}, {"averageTicket", 80}, {"customers", 1234.4},
                {"units", 9},      {"bonus", 0},    {"bonusOrders", 1}};
  };
  return Json{{"range", {{"from", "2024-05-01"}, {"to", "2024-05-07"}}},
              {"previousRange", {{"from", "2024-04-01"}, {"to", "2024-04-07"}}},
              {"comparable", comparable},
              {"current", figures(sales)},
              {"previous", figures(500)},
              {"change",
               {{"sales", -0.1234},
                {"orders", -0.0004},
                {"averageTicket", nullptr},
                {"customers", 0.75},
                {"units", 1},
                {"bonus", 2}}},
              {"trend", {{"granularity", "day"}, {"points", Json::array()}}}}
      .dump();
}

// Builds the monthly table from key and amount pairs. Keys pass through unchecked, so a caller can
// send malformed months or the same month twice; an empty list gives a report with no rows.
std::string months(std::initializer_list<std::pair<const char*, double>> amounts) {
  const auto row = [](const char* key, double value) {
    return Json{{"key", key}, {"value", value}, {"quantity", 1}, {"orders", 1}, {"customers", 1}, {"averageTicket", 1}};
  };
  Json rows = Json::array();
  for (const auto& [key, value] : amounts) rows.push_back(row(key, value));
  return Json{{"dimension", "month"},
              {"rows", rows},
              {"totalRows", rows.size()},
              {"totals", row("", 0)},
              {"range", {{"from", ""}, {"to", ""}}}}
      .dump();
}

class Dashboard : public Flow {
 protected:
  // Fixed before any flow starts the program, because many expectations are literal English texts
  // and US dates, and the badge colours are compared with the light palette.
  Dashboard() {
    prefer([](auto& preferences) {
      preferences.language = "en";
      preferences.theme = zr_session::ThemePreference::Light;
    });
  }

  // Counts by prefix, so the comparison's table counts as well as the dashboard's own reports.
  // Clear the received calls first to count from a given moment.
  std::size_t report_calls() const {
    return std::ranges::count_if(office.received(), [](const auto& call) { return call.name.starts_with("reports."); });
  }
  // Reads the newest call. One must already have been received with an input, since neither the
  // empty list nor the missing input is guarded against.
  Json last_input(const char* procedure) const { return *office.received(procedure).back().input; }

  // Opens the panel, presses each option in turn and applies. An empty list applies the filters
  // already in force, which loads again without changing them.
  void apply_filters(std::initializer_list<std::string> options) {
    ui().press(t("reports.filters.button"));
    for (const auto& option : options) ui().press(option);
    ui().press(t("reports.filters.apply"));
  }

  // Samples the pixel 2 units to the right of the text, level with its middle, so that it meets
  // the badge's padding and not a glyph. The badge has to be within the window when this is
  // called.
  bool badge_is_filled(const char* text, zr_gui::Color fill) {
    const auto rect = ui().find(text).rect;
    return ui().pixel({rect.right() + 2, rect.center().y}) == zr_ui::theme_of(zr_ui::Palette::Light).colors[fill.value];
  }

  // Takes the last four characters of each picker's accessible name as its year, so the name must
  // end in the year.
  std::string selected_years() {
    const auto year_of = [&](const char* id) { return ui().find(id).name.substr(ui().find(id).name.size() - 4); };
    return year_of("compare-year") + " against " + year_of("compare-against");
  }
};

TEST_F(Dashboard, AFailedReportLeavesOnlyItsOwnPlaceholder) {
  office.fail("reports.portfolio", 500);
  start_signed_in();
  for (const char* key : {"kpi.averageTicket", "trend.title", "marks.title", "lapsed.title", "tree.title",
                          "origins.title", "regions.title"})
    EXPECT_SHOWS(t(std::string("reports.") + key));
  EXPECT_NOT_SHOWS(t("reports.portfolio.title"));

  // The failure was set for one call, so this reload gets the portfolio report and its panel
  // appears.
  ui().key("F5");
  EXPECT_SHOWS(t("reports.portfolio.title"));
}

/// An answer longer, deeper or larger than any that the program reads is refused: the window says so, in place of a
/// word about the connection, keeps the figures it had, and goes on once the office answers again. The pass that
/// pulls says so too, of a value refused as it arrives.
TEST_F(Dashboard, SaysThatTheOfficesAnswerCouldNotBeReadAndGoesOn) {
  const std::string wrapped = R"([{"result":{"data":{"json":{"range":")";
  // The second and third bodies are well-formed JSON once their closing part is added, so what
  // gets them refused is their size, not a syntax error: one holds a single huge string, the other
  // a huge flat array.
  const Fault floods[] = {
      {.status = 200, .flood_bytes = std::uint64_t{1} << 30, .flood_gzip = true},
      {.status = 200, .flood_bytes = 5 << 20, .flood_before = wrapped, .flood_piece = "a", .flood_after = R"("}}}}])"},
      {.status = 200, .flood_bytes = 8 << 20, .flood_before = "[", .flood_piece = "0,", .flood_after = "0]"},
  };
  office.answer("reports.overview", overview(777), always);
  start_signed_in();
  const std::string unreadable = t("desktop.unreadable");
  for (const auto& flood : floods) {
    office.fault("reports.overview", flood);
    ui().key("F5");
    EXPECT_SHOWS(unreadable) << flood.flood_before;
    EXPECT_NOT_SHOWS(t("login.errors.offline"));
    EXPECT_SHOWS(format_money(777));
    // The notice has to be gone before the next flood, or its leftover would satisfy the next
    // check.
    ui().advance(4s);
    EXPECT_NOT_SHOWS(unreadable);
  }
  office.heal();
  // A figure other than 777 shows that the new answer was read and not that the old one was kept.
  office.answer("reports.overview", overview(888), always);
  ui().key("F5");
  EXPECT_SHOWS(format_money(888));

  office.fault("orders.syncPull",
               {.status = 200,
                .flood_bytes = std::uint64_t{1} << 30,
                .flood_gzip = true,
                .flood_before = R"([{"result":{"data":{"json":{"deltas":[{"resource":")",
                .flood_piece = "a"},
               always);
  ui().advance(600s);
  EXPECT_SHOWS(unreadable);
  office.heal();
  // Lets the last notice expire first; the long advance then brings another pull, which must raise
  // none.
  ui().advance(4s);
  ui().advance(600s);
  EXPECT_NOT_SHOWS(unreadable);
}

TEST_F(Dashboard, IsLoadedAgainOnComingBackOnlyAfterHalfAMinute) {
  start_signed_in();
  for (const char* procedure : procedures) EXPECT_EQ(office.received(procedure).size(), 1u) << procedure;
  EXPECT_EQ(last_input("reports.rankings")["limit"], 8);
  EXPECT_EQ(last_input("reports.byRegion")["cities"], 8);
  EXPECT_EQ(last_input("reports.overview")["today"], zr_core::dates::today_iso());

  // The age runs from the last load, not from each departure. Coming back after 20 seconds loads
  // nothing, so the next 11 bring the age past 30, to at least 31, and all 7 reports are asked for
  // again.
  for (const auto& [away, calls] : {std::pair{20s, 0u}, {11s, 7u}}) {
    ui().press(t("nav.settings"));
    office.forget_received();
    ui().advance(away);
    ui().press(t("nav.dashboard"));
    EXPECT_EQ(report_calls(), calls);
  }
}

TEST_F(Dashboard, ShowsChangesAsFallingFlatRisingOrNew) {
  office.answer("reports.overview", overview(777));
  start_signed_in();
  EXPECT_SHOWS("This month: 5/1/2024 to 5/7/2024 · against 4/1/2024 to 4/7/2024");
  // Each value is read by keys with its label too, before it.
  EXPECT_SHOWS("12.3%\nSales\nSales: " + format_money(777) + ", down 12.3%, " + format_money(500) +
               " in the previous period\n" + format_money(777) + "\n" + format_money(500) + " in the previous period");
  // A change of -0.0004 is -0.04%, which rounds to 0% and so must read as level, not as down.
  EXPECT_SHOWS("\n0%\n" + t("reports.kpi.orders") + "\n" + t("reports.kpi.orders") +
               ": 3, level, 0%, 3 in the previous period\n3\n");
  EXPECT_SHOWS("new\nAverage ticket\n");
  EXPECT_SHOWS("75%\nCustomers who bought\nCustomers who bought: 1,234, up 75%, 1,234 in the previous period\n1,234\n");
  ui().resize({1280, 1200});
  EXPECT_TRUE(badge_is_filled("12.3%", color::danger_soft));
  EXPECT_TRUE(badge_is_filled("0%", color::subtle));
  EXPECT_TRUE(badge_is_filled("new", color::primary_soft));
  EXPECT_TRUE(badge_is_filled("75%", color::success_soft));

  // The changes and previous figures are still in this answer, so the flag alone has to hide them.
  office.answer("reports.overview", overview(777, false));
  ui().key("F5");
  EXPECT_SHOWS("This month: 5/1/2024 to 5/7/2024\n");
  EXPECT_SHOWS("1 bonus order\n");
  EXPECT_NOT_SHOWS("12.3%\nSales");
  EXPECT_NOT_SHOWS("in the previous period");
}

TEST_F(Dashboard, TabReachesEachFigureReadWithItsLabel) {
  office.answer("reports.overview", overview(777));
  start_signed_in();
  std::vector<std::string> reached;
  // Sixty presses are meant to be enough to pass every card. Stops that are not plain text are
  // skipped, and the order is not checked.
  for (int presses = 0; presses < 60; ++presses) {
    ui().key("Tab");
    if (const auto now = ui().focused(); now && now->role == zr_gui::Role::Text) reached.push_back(now->name);
  }
  // Each is heard as it is seen: its label and value, then its change and the previous period's figure.
  const std::vector<std::string> figures{
      "Sales: " + format_money(777) + ", down 12.3%, " + format_money(500) + " in the previous period",
      t("reports.kpi.orders") + ": 3, level, 0%, 3 in the previous period",
      "Average ticket: " + format_money(80) + ", new, " + format_money(80) + " in the previous period",
      "Customers who bought: 1,234, up 75%, 1,234 in the previous period",
      "Bonus: " + format_money(0) + ", up 200%, 1 bonus order"};
  EXPECT_THAT(reached, testing::IsSupersetOf(figures));

  // Without a period to compare with, a card shows and says its value alone, and the bonus its orders.
  office.answer("reports.overview", overview(777, false));
  ui().key("F5");
  // The search accepts part of a name; comparing the whole name then proves that nothing follows
  // the value.
  EXPECT_EQ(ui().find("Sales: " + format_money(777)).name, "Sales: " + format_money(777));
  EXPECT_EQ(ui().find("Bonus: " + format_money(0)).name, "Bonus: " + format_money(0) + ", 1 bonus order");
}

TEST_F(Dashboard, WritesEveryPercentageInTheOneFormOfItsLanguage) {
  // The shares and changes come from the number format, the ranking's hint from the texts.
  const std::pair<const char*, const char*> cases[] = {{"pt-BR", "%"}, {"en", "%"}, {"es", "\u00a0%"}};
  // The no-break space takes two bytes in UTF-8 and this regex works on bytes, so it stands in a
  // group; inside a character class it would match only one of its bytes.
  const std::regex percentage("\\d(\u00a0| )?%");
  for (const auto& [language, sign] : cases) {
    prefer([&](auto& preferences) { preferences.language = language; });
    office.answer("reports.overview", overview(777));
    start_signed_in();
    const std::string shown = ui().screen_text();
    ASSERT_THAT(shown, testing::HasSubstr(t("reports.rankings.abcHint"))) << language;
    std::set<std::string> forms;
    // Each match starts with one digit, which is dropped to leave the spacing and sign: "12.3%"
    // matches as "3%" and is kept as "%". One differing form anywhere makes the set larger than
    // one.
    for (auto found = std::sregex_iterator(shown.begin(), shown.end(), percentage); found != std::sregex_iterator();
         ++found)
      forms.insert(found->str().substr(1));
    EXPECT_THAT(forms, testing::ElementsAre(sign)) << language;
  }
}

TEST_F(Dashboard, NamesTheOrdersSoldApartFromEveryOrderOfThePeriod) {
  // The office counts the sales that stand in the headline card and every order of the period under the marks.
  for (const char* language : {"pt-BR", "en", "es"}) {
    prefer([&](auto& preferences) { preferences.language = language; });
    start_signed_in();
    const std::string sold = t("reports.kpi.orders"), all = t("reports.marks.total");
    EXPECT_SHOWS("\n" + sold + "\n");
    EXPECT_SHOWS("\n" + all + "\n");
    // Containment is checked both ways, since a longer label could hold the shorter one and still
    // pass in the other direction.
    EXPECT_THAT(all, testing::Not(testing::HasSubstr(sold))) << language;
    EXPECT_THAT(sold, testing::Not(testing::HasSubstr(all))) << language;
  }
}

TEST_F(Dashboard, TheHeadlineCardsFillAsManyColumnsAsFit) {
  office.answer("reports.overview", overview(777));
  start_signed_in();
  for (const auto& [width, columns] : {std::pair{600.f, 2u}, {1100.f, 3u}, {1600.f, 6u}}) {
    ui().resize({width, 900});
    // Cards in one column share a right edge, so the number of distinct badge edges is the number
    // of columns. Six cards at width 600 give 2 edges over three rows. Rounding hides fractions of
    // a unit.
    std::set<long> edges;
    for (const char* badge : {"12.3%", "0%", "new", "75%", "100%", "200%"})
      edges.insert(std::lround(ui().find(badge).rect.right()));
    EXPECT_EQ(edges.size(), columns) << width;
  }
}

TEST_F(Dashboard, AFailedLoadKeepsOnlyFiguresOfTheSameFilters) {
  office.answer("reports.overview", overview(777));
  start_signed_in();
  office.fail("reports.overview", 503, always);
  ui().key("F5");
  // Applying unchanged filters fails as the reload did, yet the figures still belong to those
  // filters and stay.
  apply_filters({});
  EXPECT_SHOWS(format_money(777));

  apply_filters({"Last month"});
  EXPECT_NOT_SHOWS(format_money(777));
  EXPECT_SHOWS("Signed in as rep@example.com");
  EXPECT_SHOWS(t("reports.portfolio.title"));
}

TEST_F(Dashboard, OnlyACurrentRefusalSignsOut) {
  start_signed_in();
  office.forget_received();
  // Holds back a refusal meant for the first session until a second one has begun. Released then,
  // it must not end the new session, while the later 401 to a current request must.
  office.fault("reports.overview", {.hold = true, .status = 401});
  // The held answer would keep the window from settling, so the steps wait for particular items
  // instead.
  ui().auto_settle = false;
  ui().key("F5");
  office.wait_for("reports.overview");
  ui().press(t("chrome.signOut"));
  ui().wait_for("login-password");
  sign_in();
  ui().wait_for(t("reports.kpi.averageTicket"));
  office.release();
  ui().settle();
  EXPECT_SHOWS(t("reports.kpi.averageTicket"));

  office.fail("reports.byRegion", 401);
  ui().key("F5");
  ui().settle();
  EXPECT_NOT_SHOWS(t("reports.kpi.averageTicket"));
}

TEST_F(Dashboard, FiltersCountOnlyOnceApplied) {
  start_signed_in();
  office.forget_received();
  ui().press("Filters");
  ui().press("Last month");
  ui().press(t("desktop.window.close"));
  EXPECT_EQ(report_calls(), 0u);

  ui().press("Filters");
  // Closing the panel dropped the choice of last month, so it opens again with the filter in
  // force.
  EXPECT_TRUE(ui().find("This month").checked);
  ui().press("Custom");
  ui().fill(t("reports.filters.from"), "3/5/2025");
  // February has no 31st, so this end date is sent as null while the valid start becomes
  // 2025-03-05.
  ui().fill(t("reports.filters.to"), "2/31/2025");
  // WMB is pressed twice and so ends up unselected, which leaves TWB and SADIK in the request.
  for (const char* option : {"TWB", "WMB", "SADIK", "WMB", "My orders"}) ui().press(option);
  ui().press(t("orders.subRep.filterTeam"));
  EXPECT_EQ(ui().find(t("reports.filters.apply")).rect.height, 48);
  ui().press(t("reports.filters.apply"));
  for (const char* procedure : procedures)
    EXPECT_EQ(last_input(procedure)["filters"], R"({"period":"custom","from":"2025-03-05","to":null,"origin":"orders",
                                                    "branches":["TWB","SADIK"],"reps":[],"seller":"team"})"_json)
        << procedure;

  // The four are period, origin, branches and seller: two branches count once, and the empty list
  // of reps not at all.
  ui().press("Filters (4)");
  EXPECT_EQ(ui().find(t("reports.filters.from")).value, "3/5/2025");
  ui().press(t("reports.filters.clear"));
  ui().press(t("reports.filters.apply"));
  EXPECT_SHOWS("Filters\n");
  EXPECT_EQ(last_input("reports.overview")["filters"]["from"], nullptr);
}

TEST_F(Dashboard, NamesLeadToTheirCustomerOrProduct) {
  const auto ranked = [](const char* key, const char* label) {
    return Json::array({{{"key", key},
                         {"label", label},
                         {"value", 250},
                         {"quantity", 1.5},
                         {"orders", 1},
                         {"share", 0.25},
                         {"abc", "A"}}});
  };
  office.answer("reports.rankings", Json{{"customers", ranked("1001", "Best buyer")},
                                         {"products", ranked("123", "Best seller")},
                                         {"segments", Json::array()},
                                         {"categories", Json::array()}}
                                        .dump());
  // The row has no label and a value of 0, shown as "Not registered" and a dash. The heading takes
  // its 1,200 from the total, not from the one row sent.
  office.answer("reports.lapsedCustomers", R"({"quarter":{"total":0,"rows":[]},"semester":{"total":1200,"rows":[
      {"key":"1002","place":"Bauru / SP","lastPurchase":"2023-01-01","daysIdle":400,"value":0}]}})");
  start_signed_in();
  EXPECT_SHOWS("1 order\n25%");
  EXPECT_SHOWS("2 items\n25%");
  EXPECT_SHOWS(t("reports.lapsed.emptyQuarter"));
  ui().press("Semester");
  EXPECT_SHOWS("1,200 customers\nNot registered\n—\nBauru / SP · last purchase 400 days ago");

  for (const auto& [name, opened] : {std::pair{"Best buyer", Target{"customers.get", "1001"}},
                                     {"Not registered", {"customers.get", "1002"}},
                                     {"Best seller", {"products.detail", "123"}}}) {
    ui().press(name);
    EXPECT_EQ(office.received(opened).size(), 1u) << name;
    // Returns to the dashboard, where the next name can be pressed.
    ui().key("Ctrl+1");
  }
}

TEST_F(Dashboard, ComparesTwoYearsOverAllTimeUnderItsOtherFilters) {
  start_signed_in();
  apply_filters({"Last month", "WMB"});
  // "2021-1" and "2021-01" are both January and add up to 300. Month 13 and the full date are
  // passed over; otherwise 2022 or 2023 would be the latest year offered first.
  office.answer("reports.table",
                months({{"2019-01", 400}, {"2021-1", 100}, {"2021-01", 200}, {"2022-13", 9}, {"2023-03-15", 9}}));
  ui().press("Compare years");
  const Json asked = last_input("reports.table");
  EXPECT_EQ(asked["dimension"], "month");
  EXPECT_EQ(asked["filters"]["period"], "all");
  // In braces, a single string makes a JSON array of one element, which is the form the filter is
  // sent in.
  EXPECT_EQ(asked["filters"]["branches"], Json{"WMB"});
  EXPECT_SHOWS(t("dashboard.compare.filtered"));
  EXPECT_EQ(selected_years(), "2021 against 2020");
  // 2020 has no rows, so the whole 300 is the difference and there is no percentage to give.
  EXPECT_SHOWS("+" + format_money(300) + "\nnew");

  ui().press("compare-against");
  ui().press("2019");
  // 300 against 400 is 100 less, or 25% down. The sign is the typographic minus, not a hyphen.
  EXPECT_SHOWS("−" + format_money(100) + "\n" + t("reports.change.down", {{"change", "25%"}}) + "\n25%");
  ui().press("compare-year");
  // Choosing the year already on the other side makes the two trade places, so a year is never set
  // against itself.
  ui().press("2019");
  EXPECT_EQ(selected_years(), "2019 against 2021");
  ui().press(t("dashboard.compare.swap"));
  EXPECT_EQ(selected_years(), "2021 against 2019");
}

TEST_F(Dashboard, TheComparisonWritesEachMonthsAmountShort) {
  start_signed_in();
  office.answer("reports.table", months({{"2021-01", 629267}, {"2021-02", 1030000}, {"2020-01", 1}}));
  ui().press("Compare years");
  // Each in its own form: in whole reais below a million, in millions above.
  for (const double amount : {629267.0, 1030000.0, 1.0})
    EXPECT_SHOWS("\n" + zr_core::format::format_money_compact(amount, zr_core::Language::En, false) + "\n") << amount;

  ui().press("back");
  EXPECT_SHOWS(t("reports.trend.title"));
}

TEST_F(Dashboard, TheComparisonIgnoresAnEarlierOpeningAndCanBeRetried) {
  start_signed_in();
  // The first opening's request stays unanswered while the second fails. When the earlier answer
  // is released, it must not replace the failure on screen.
  office.hold("reports.table");
  ui().auto_settle = false;
  ui().press("Compare years");
  office.wait_for("reports.table");
  ui().press("back");
  office.fail("reports.table", 503);
  ui().press("Compare years");
  ui().wait_for(t("login.errors.offline"));
  office.release();
  ui().settle();
  EXPECT_SHOWS(t("login.errors.offline"));

  // The retry succeeds with no rows, which must bring the empty state and not the error.
  office.answer("reports.table", months({}));
  ui().press(t("globalError.retry"));
  ui().settle();
  EXPECT_SHOWS(t("dashboard.compare.emptyTitle"));
}

TEST_F(Dashboard, ABannersPictureComesIntoABoxKeptForIt) {
  // Shown only once a panel's report has come; the rankings' titles stand over their placeholders too.
  const auto panel_titles = {"reports.kpi.sales",     "reports.trend.title",    "reports.marks.title",
                             "reports.lapsed.title",  "reports.tree.title",     "reports.origins.title",
                             "reports.regions.title", "reports.portfolio.title"};
  start_signed_in();
  for (const float width : {1280.0f, 360.0f}) {
    office.forget_received();
    office.hold("/api/announcements", 2);
    start({}, false);
    ui().auto_settle = false;
    ui().resize({width, 820});
    // Every other panel has its answer first: their placeholders are shorter than the cards that replace them.
    ui().wait_until([&] {
      return std::ranges::all_of(panel_titles, [&](const char* title) { return ui().shows(t(title)); }) &&
             office.received("/api/announcements").size() == 2;
    });
    // Lists what shifted while the held answers came in; an empty list means that room for the
    // picture was already kept, at the wide and at the narrow width.
    EXPECT_THAT(moved_by([&] { release_and_settle(); }), testing::IsEmpty()) << width;
  }
}

}  // namespace
}  // namespace zr_test
