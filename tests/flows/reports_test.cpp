/*
 * Drives the reports page through its window against a scripted back office. A test scripts the
 * table answer, acts by key, press or wheel, and then checks both the words on the screen and the
 * last request that the office received. The helpers build that answer and read that request back,
 * while the fixture signs in before each test body runs. An answer has to be scripted before the
 * act that asks for it, so open() mostly comes second.
 */
#include <nlohmann/json.hpp>

#include "flows/flow.h"
#include "zr_base/path.h"
#include "zr_core/format.h"

namespace zr_test {
namespace {

using zr_base::Json;
using zr_core::format::format_money;

// Key and label are Json rather than strings so that a test can pass nullptr, as for a buyer
// without a name. The other figures are fixed, which lets a test expect them word for word.
Json row(Json key, Json label, double value = 250) {
  return {{"key", key},  {"label", label}, {"value", value},      {"quantity", 1234.5},
          {"orders", 2}, {"customers", 1}, {"averageTicket", 125}};
}

// The totals are fixed at 1000, so a row's share follows from its value alone: 250 reads as 25%.
// totalRows is the larger of the two counts: the default 0 gives the number of rows passed, and
// 1200 with 50 rows tells the page that more can be loaded.
std::string table(const char* dimension, const std::vector<Json>& rows, std::size_t total_rows = 0) {
  return Json{{"dimension", dimension},
              {"rows", rows},
              {"totalRows", std::max(rows.size(), total_rows)},
              {"totals", row(nullptr, nullptr, 1000)},
              {"range", {{"from", "2024-05-01"}, {"to", "2024-05-07"}}}}
      .dump();
}

class Reports : public Flow {
 protected:
  // The language is set before the start, since the tests expect English words and formats such as
  // "Not registered", "1,235" and "May 2024".
  Reports() {
    prefer([](auto& preferences) { preferences.language = "en"; });
    start_signed_in();
  }

  void open() { ui().key("Ctrl+5"); }
  std::size_t loads() const { return office.received("reports.table").size(); }
  // Needs at least one table request received, as back() of an empty list is undefined. The input
  // is returned by value, so a caller may change it, as the export test does.
  Json last_request() const { return *office.received("reports.table").back().input; }
};

TEST_F(Reports, RowsReadByTheirDimensionWithTheirShareAndTheTotals) {
  office.answer("reports.table",
                table("customer", {row("1001", "CASA DO JOSÉ"), row(nullptr, nullptr), row("1002", "LOJA", 41)}));
  open();
  // At most one decimal: a whole share has none.
  EXPECT_SHOWS("CASA DO JOSÉ\n" + format_money(250) + "\n25%\n1,235\n2\n1\n" + format_money(125) + "\nNot registered");
  // 41 of 1000 is 4.1%, the case that keeps its decimal, while the 250 above gives a bare 25%.
  EXPECT_SHOWS(format_money(41) + "\n4.1%\n");
  EXPECT_SHOWS(format_money(1000) + "\n100%");

  // Each dimension writes its label in its own way: a segment in capitals is recased, and a day or
  // a month becomes a date in the user's language. Only the first entry names the tuple type, and
  // the braces after it convert to the same one.
  for (const auto& [button, dimension, label, shown] :
       {std::tuple{"Segment", "segment", "MESA DE JANTAR", "Mesa de Jantar"},
        {"Day", "day", "2024-05-03", "5/3/2024"},
        {"Month", "month", "2024-05", "May 2024"}}) {
    office.answer("reports.table", table(dimension, {row(label, label)}));
    ui().press(button);
    EXPECT_EQ(last_request()["dimension"], dimension);
    EXPECT_SHOWS(shown);
  }

  office.answer("reports.table", table("city", {}));
  ui().press("City");
  EXPECT_SHOWS(t("reports.empty"));
  // With no rows the totals must go too, although the answer still carries them: their share would
  // read 100%.
  EXPECT_NOT_SHOWS("100%");
}

TEST_F(Reports, ARowOpensItsCustomerOrProduct) {
  open();
  for (const auto& [button, dimension, key, procedure] : {std::tuple{"Customer", "customer", "1001", "customers.get"},
                                                          {"Product", "product", "123", "products.detail"}}) {
    office.answer("reports.table", table(dimension, {row(key, "The first row")}));
    ui().press(button);
    ui().press("The first row");
    EXPECT_EQ(office.received({procedure, key}).size(), 1u) << dimension;
    // The press led away to the customer or the product, so the next turn needs the reports page
    // again.
    open();
  }
}

TEST_F(Reports, WhereTheColumnsDoNotFitTheNamesStayWhileTheFiguresScroll) {
  office.answer("reports.table", table("customer", {row("1001", "CASA DO JOSÉ", 23'600.55)}));
  open();
  const std::string ticket = format_money(125);
  for (const float width : {360.0f, 700.0f}) {
    ui().resize({width, 820});
    const zr_gui::Rect name = ui().find("CASA DO JOSÉ").rect;
    // Turned over the figures, the wheel takes them sideways to the last column, and the name stays where it was.
    ui().wheel_across(ui().find(format_money(23'600.55)).rect.center(), 2000);
    EXPECT_EQ(ui().find("CASA DO JOSÉ").rect, name) << width;
    const zr_gui::Rect last = ui().find(ticket).rect;
    // The last column has to end up beside the name and inside the window; a figure scrolled
    // beneath the name would fail the first check, one still cut off the second.
    EXPECT_GT(last.x, name.right()) << width;
    EXPECT_LE(last.right(), width) << width;
    // Each row is one stop for the keys, read with its name and its figures together.
    std::vector<std::string> stops;
    // Forty presses gather whatever takes the focus on the way. Stops met twice do no harm,
    // because the matchers ask only whether some stop fits.
    for (int press = 0; press < 40; ++press) {
      ui().key("Tab");
      if (const auto focused = ui().focused()) stops.push_back(focused->name);
    }
    const std::string value = format_money(23'600.55);
    using testing::AllOf, testing::Contains, testing::HasSubstr, testing::Not, testing::StartsWith;
    EXPECT_THAT(stops, Contains(AllOf(StartsWith("CASA DO JOSÉ"), HasSubstr(value), HasSubstr(ticket)))) << width;
    // No stop may hold the value without the name, which is what a separate stop for the scrolling
    // half would look like.
    EXPECT_THAT(stops, Not(Contains(AllOf(Not(HasSubstr("CASA DO JOSÉ")), HasSubstr(value))))) << width;
    // Without this the second width would also count the customer opened at the first, and find
    // two requests instead of one.
    office.forget_received();
    ui().press("CASA DO JOSÉ");
    EXPECT_EQ(office.received({"customers.get", "1001"}).size(), 1u) << width;
    open();
  }
}

TEST_F(Reports, WhereTheNamesStayARowIsShadedWholeUnderThePointer) {
  office.answer("reports.table", table("customer", {row("1001", "CASA DO JOSÉ", 23'600.55)}));
  open();
  ui().resize({360, 820});
  const zr_gui::Rect name = ui().find("CASA DO JOSÉ").rect, figure = ui().find(format_money(23'600.55)).rect;
  // Beside the words of each half, where the row's own shade shows.
  const zr_gui::Point name_half{name.x - 8, name.center().y}, figures_half{figure.x - 8, figure.center().y};
  // The pointer first rests near the bottom of the window, away from the row, so that the two
  // pixels read next are the unshaded colours to compare with.
  ui().hover_at({180, 810});
  ui().paint();
  const std::uint32_t name_at_rest = ui().pixel(name_half), figures_at_rest = ui().pixel(figures_half);
  // Each turn hovers one half and looks at the other. The two must also match each other, so a
  // shade of a different colour on one half fails as well.
  for (const auto& [over, other, at_rest] :
       {std::tuple{figures_half, name_half, name_at_rest}, std::tuple{name_half, figures_half, figures_at_rest}}) {
    ui().hover_at(over);
    ui().paint();
    EXPECT_NE(ui().pixel(other), at_rest) << "the other half of the row is left unshaded";
    EXPECT_EQ(ui().pixel(other), ui().pixel(over));
    EXPECT_EQ(ui().stale_pixels(), 0u) << "what is kept of the last frame";
  }
}

TEST_F(Reports, OfTwoDimensionsAnsweredInReverseTheLaterStays) {
  open();
  office.hold({"reports.table", "product"});
  // The answer for Product is held back, and the test must go on to press State while it is still
  // pending.
  ui().auto_settle = false;
  ui().press("Product");
  office.wait_for({"reports.table", "product"});
  ui().press("State");
  // State has to be on the screen before the release; otherwise the two answers might arrive in
  // the order asked and prove nothing.
  ui().wait_until([&] { return ui().find("sort-label").name == "State"; });
  office.release();
  ui().settle();
  EXPECT_EQ(ui().find("sort-label").name, "State");
}

TEST_F(Reports, ANewColumnSortsDownwardsButTheLabelsUpwards) {
  open();
  // The order of the entries matters, as each press builds on the sort left by the one before.
  // Value turns to "asc" at its first press, a newly chosen orders column starts at "desc", and
  // label starts at "asc" and flips when pressed again.
  for (const auto& [key, direction] :
       {std::pair{"value", "asc"}, {"orders", "desc"}, {"label", "asc"}, {"label", "desc"}}) {
    ui().press(std::string("sort-") + key);
    EXPECT_EQ(last_request()["sort"], key);
    EXPECT_EQ(last_request()["direction"], direction) << key;
  }
}

TEST_F(Reports, SpaceOnAColumnHeaderSortsByItAndSaysTheNewOrder) {
  open();
  const auto said = [&](const std::string& words) {
    // The role is checked besides the words, so that the same text in some other control does not
    // count as an announcement.
    return std::ranges::any_of(ui().find_all(words), [&](const auto& seen) {
      return seen.role == zr_gui::Role::Status && seen.name == words;
    });
  };
  const auto focused_on = [&](std::string_view name) { return ui().focused() && ui().focused()->name == name; };
  ui().press("sort-value");
  // Steps off the header and back, so that it holds the focus by way of the keys before Space is
  // tried.
  ui().key("Shift+Tab");
  ui().key("Tab");
  ASSERT_TRUE(focused_on("Value"));
  // The press on the header above has already left the value column ascending, so the first Space
  // gives descending and the second ascending.
  for (const auto* order : {"reports.sorted.descending", "reports.sorted.ascending"}) {
    const std::string words = t("reports.sorted.by", {{"column", "Value"}, {"order", t(order)}});
    // The rows shown are still in the former order until the server answers: the new one is said once they are in it.
    while_held("reports.table", [&] { ui().key("Space"); });
    EXPECT_EQ(last_request()["sort"], "value");
    EXPECT_FALSE(said(words)) << ui().screen_text();
    release_and_settle();
    EXPECT_TRUE(said(words)) << ui().screen_text();
    EXPECT_TRUE(focused_on("Value")) << "the focus stays on the header";
  }
}

TEST_F(Reports, GrowsByFiftyRowsToFiveHundredAndBuildsOnlyThoseInSight) {
  std::vector<Json> rows;
  for (int limit = 50; limit <= 500; limit += 50) {
    while (std::ssize(rows) < limit) rows.push_back(row(nullptr, fmt::format("Buyer {}", rows.size() + 1)));
    // The answer holds all the rows up to the limit, not just the fifty new ones, in keeping with
    // a request whose offset stays 0 while its limit grows.
    office.answer("reports.table", table("customer", rows, 1200));
    limit == 50 ? open() : ui().press(t("reports.builder.loadMore"));
    EXPECT_EQ(last_request()["limit"], limit);
    EXPECT_EQ(last_request()["offset"], 0);
  }
  // The button goes at 500 rows although the answer speaks of 1200, so it is the ceiling that ends
  // the loading and not the end of the data.
  EXPECT_NOT_SHOWS(t("reports.builder.loadMore"));

  ui().resize({700, 820});
  ui().wheel("reports-page", 100'000);
  EXPECT_SHOWS("Buyer 500\n");
  // Buyer 450 was loaded and is only fifty rows above the end, yet must not be among the controls.
  // The line break in the text keeps the match to a whole label.
  EXPECT_NOT_SHOWS("Buyer 450\n");

  ui().press("sort-orders");
  EXPECT_EQ(last_request()["limit"], 50);
}

TEST_F(Reports, AFailedLoadKeepsOnlyTheTableOfTheSameQuestion) {
  office.answer("reports.table", table("customer", {row("1001", "Best buyer")}));
  open();
  // The 503 is shown in the words for being offline, whereas the 500 at the end of the test gets
  // those for a server error.
  office.fail("reports.table", 503, 2);
  ui().key("F5");
  open();
  EXPECT_EQ(loads(), 2u);
  EXPECT_SHOWS("Best buyer");

  ui().press("Filters");
  ui().press("Last month");
  ui().press(t("reports.filters.apply"));
  // A changed period asks another question, so the old rows may not stand under the new filter,
  // even though the load failed.
  EXPECT_NOT_SHOWS("Best buyer");
  EXPECT_SHOWS(t("login.errors.offline"));

  ui().press(t("globalError.retry"));
  EXPECT_EQ(last_request()["filters"]["period"], "lastMonth");
  EXPECT_SHOWS(t("reports.columns.averageTicket"));

  office.fail("reports.table", 500);
  ui().press("Product");
  EXPECT_SHOWS(t("login.errors.server"));
}

TEST_F(Reports, TheExportIsTheWholeReportWithoutPaging) {
  open();
  // The dimension and the sort are changed first, so that the export is compared with a request
  // that carries the user's own choices.
  ui().press("City");
  ui().press("sort-label");
  office.fail("/api/reports/export", 500);
  ui().press(t("reports.export.pdf"));
  EXPECT_SHOWS(t("reports.export.failed"));

  ui().answer_file_dialog(home / "cities.xlsx");
  ui().press(t("reports.export.excel"));
  const auto call = office.received("/api/reports/export").back();
  Json unpaged = last_request();
  // erase returns how many keys it removed, so the sum of 2 proves that the table request had both
  // paging fields. Everything left must equal the input of the export.
  ASSERT_EQ(unpaged.erase("limit") + unpaged.erase("offset"), 2u);
  EXPECT_EQ(*call.input, unpaged);
  EXPECT_THAT(call.url, testing::EndsWith("?format=xlsx&lang=en"));
  // An xlsx file is a zip archive, and those begin with the letters PK.
  EXPECT_THAT(read_file(home / "cities.xlsx"), testing::StartsWith("PK"));
  EXPECT_TRUE(ui().shows(t("desktop.files.saved")));
  EXPECT_NOT_SHOWS(t("reports.export.failed"));
}

TEST_F(Reports, AFailedExportSaysThatTheAnswerCouldNotBeReadOrElseItsOneSentence) {
  open();
  // Away from the server the one sentence stands, as for any failure but an answer that could not be read.
  const std::tuple<Fault, const char*, const char*> cases[] = {
      {{.flood_bytes = std::uint64_t{1} << 30, .flood_gzip = true}, "desktop.unreadable", "reports.export.failed"},
      {{.drop = Drop::BeforeTaking}, "reports.export.failed", "desktop.unreadable"},
      {{.status = 500}, "reports.export.failed", "desktop.unreadable"},
  };
  // Each case names the sentence that must be shown and the one that must not, so a page showing
  // both would fail. The flood is 1 << 30 bytes, one gibibyte, sent as gzip.
  for (const auto& [fault, shown, not_shown] : cases) {
    office.fault("/api/reports/export", fault);
    ui().press(t("reports.export.pdf"));
    EXPECT_SHOWS(t(shown));
    EXPECT_NOT_SHOWS(t(not_shown));
    EXPECT_NOT_SHOWS(t("orders.export.failed.offline"));
  }
}

TEST_F(Reports, OnlyAnAccountWithATeamGroupsBySeller) {
  open();
  EXPECT_SHOWS("\nSeller\n");
  start_signed_in(seeded::sub_rep);
  open();
  // Collection directly followed by State leaves no room for a Seller between them.
  EXPECT_SHOWS("\nCollection\nState\n");
}

}  // namespace
}  // namespace zr_test
