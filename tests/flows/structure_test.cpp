/*
 * Checks what the interface tells a screen reader, in two ways. The tree of readings is searched
 * by holds() for a chain of roles and names, and the tables are checked by their counts, headers
 * and cells. The tests over many screens keep a list of cases, each with the steps that reach its
 * screen, and run the same checks on all of them. Readings and tables are asked for after the
 * steps, since they describe the screen as it is then.
 */
#include <ranges>
#include <span>

#include <nlohmann/json.hpp>

#include "flows/order_form_flow.h"
#include "zr_base/text.h"

namespace zr_test {
namespace {

using zr_gui::Role;
using zr_gui::testing::Reading;

/// One level of what a screen reader walks into; an empty name stands for any.
struct Step {
  Role role;
  std::string name;
};
using Path = std::vector<Step>;

/// Whether the first step is found anywhere, and each further step just beneath the one before.
bool holds(const std::vector<Reading>& readings, std::span<const Step> path, bool anywhere = true) {
  for (const Reading& reading : readings) {
    // The first step is read unchecked, so a path needs at least one.
    const bool here = reading.role == path[0].role && (path[0].name.empty() || reading.name == path[0].name);
    // The rest of the path may only match direct children. For Table, TableRow, Cell, a row must
    // lie right under the table and a cell right under that row; a group between them breaks the
    // match. A row without cells does not end the search, as the loop goes on to the next one.
    if (here && (path.size() == 1 || holds(reading.within, path.subspan(1), false))) return true;
    // Looks deeper even below a reading that matched the first step but not the rest, so a list
    // inside another list is still found.
    if (anywhere && holds(reading.within, path)) return true;
  }
  return false;
}

class Structure : public OrderFormFlow {};

TEST_F(Structure, ListsTablesGroupsAndHeadingsReachAScreenReader) {
  const Path table_headers{{Role::Table}, {Role::TableRow}, {Role::ColumnHeader}};
  const Path table_cells{{Role::Table}, {Role::TableRow}, {Role::Cell}};
  const Path list_items{{Role::List}, {Role::ListItem}};
  const auto grid = [](zr_session::Preferences& preferences) {
    preferences.products_layout = zr_session::ProductsLayout::Grid;
  };
  struct Case {
    const char* screen;
    // Left empty by the cases that run with the preferences as they are.
    std::function<void(zr_session::Preferences&)> preferences;
    std::function<void()> reach;
    // Functions rather than paths, because some names are translated texts, which are filled in
    // when the case is checked.
    std::vector<std::function<Path(const zr_desktop::i18n::Translations&)>> paths;
  };
  const auto fixed = [](Path path) { return [path](const auto&) { return path; }; };
  const Case cases[] = {
      {"customers", {}, [this] { ui().press(t("nav.customers")); }, {fixed(table_headers), fixed(table_cells)}},
      {"products", {}, [this] { ui().press(t("nav.products")); }, {fixed(table_headers), fixed(table_cells)}},
      {"product cards", grid, [this] { ui().press(t("nav.products")); }, {fixed(list_items)}},
      {"reports", {}, [this] { ui().key("Ctrl+5"); }, {fixed(table_headers), fixed(table_cells)}},
      {"bills",
       {},
       [this] {
         ui().press(t("nav.customers"));
         search("Empório São José");
         ui().press("#1001");
         ui().press(t("customers.detail.tabs.bills"));
       },
       {fixed(table_headers), fixed(table_cells)}},
      {"order filters",
       {},
       [this] {
         ui().press(t("nav.orders"));
         ui().press(t("orders.filters.button"));
       },
       {[](const auto& t) {
         return Path{{Role::Group, t("orders.filters.period")}};
       }}},
      {"stock alerts",
       {},
       [this] {
         // Added before the time runs, so that the pull within those 300 seconds brings it and the
         // page has an item to list.
         office.add_stock_alerts({seeded::mug_at_10}, "low");
         ui().advance(300s);
         ui().press(t("nav.products"));
         ui().press(t("stockAlerts.title"));
       },
       {fixed(list_items),
        [](const auto& t) {
          return Path{{Role::Heading, t("stockAlerts.title")}};
        }}},
      {"places",
       {},
       [this] {
         ui().press(t("nav.customers"));
         ui().press(t("customers.filters.state"));
       },
       {fixed({{Role::List}, {Role::ListItem}, {Role::CheckBox}})}},
      {"notices",
       {},
       [this] {
         office.announce({.title = "Aviso A", .channel = "notification"});
         ui().advance(60s);
         ui().press(t("notifications.open"));
       },
       {fixed({{Role::List}, {Role::ListItem, "Aviso A"}})}},
      {"order terms",
       {},
       [this] { begin_order(); },
       {[](const auto& t) {
          return Path{{Role::Group, t("orders.kind.label")}, {Role::Radio}};
        },
        [](const auto& t) {
          return Path{{Role::Group, t("orders.form.branch")}, {Role::Radio}};
        }}},
  };
  for (const auto& [screen, preferences, reach, paths] : cases) {
    // Set before the start, so that the app opens with them.
    if (preferences) prefer(preferences);
    start_signed_in();
    reach();
    for (const auto& path : paths) {
      const Path wanted = path(t);
      EXPECT_TRUE(holds(ui().readings(), wanted)) << screen << ": no " << static_cast<int>(wanted.front().role)
                                                  << " holding " << static_cast<int>(wanted.back().role) << "\n"
                                                  << ui().screen_text();
    }
    // Puts every preference back to its default, not just the one changed; otherwise the grid
    // layout would carry over into the cases that follow.
    if (preferences) prefer([](auto& kept) { kept = {}; });
  }
}

TEST_F(Structure, TablesGiveTheirRowsColumnsCellsAndHeadersToAScreenReader) {
  struct Case {
    const char* screen;
    std::function<void()> reach;
    // Compared exactly, so it is given in the case the screen uses: through upper() for some
    // tables and as translated for others.
    std::string header;
    /// Shown in a row under that header.
    std::string value;
  };
  const auto upper = [this](const char* key) { return zr_base::text::to_upper(t(key)); };
  const auto customer_tab = [this](const char* tab) {
    return [this, tab] {
      ui().press(t("nav.customers"));
      search("Empório São José");
      ui().press("#1001");
      ui().press(t(fmt::format("customers.detail.tabs.{}", tab)));
    };
  };
  const Case cases[] = {
      {"customers", [this] { ui().press(t("nav.customers")); }, upper("customers.columns.company"),
       "Armazém Aconchego"},
      {"products", [this] { ui().press(t("nav.products")); }, t("products.columns.product"), "Bule Aurora Rosé"},
      {"orders", [this] { ui().press(t("nav.orders")); }, upper("orders.columns.customer"), ""},
      {"reports", [this] { ui().key("Ctrl+5"); }, t("reports.columns.orders"), ""},
      {"bills", customer_tab("bills"), upper("customers.detail.bills.columns.type"), "Boleto"},
      {"purchases", customer_tab("purchases"), upper("orders.columns.number"), "Nº 9007"},
  };
  start_signed_in();
  for (const auto& [screen, reach, header, value] : cases) {
    // The app is started once for all cases, so each one leaves from the same screen instead of
    // from where the last one ended.
    ui().key("Ctrl+1");
    reach();
    const auto tables = ui().tables();
    ASSERT_EQ(tables.size(), 1u) << screen << "\n" << ui().screen_text();
    const auto& table = tables.front();
    EXPECT_GE(table.columns, 3) << screen;
    EXPECT_GE(table.rows, 1) << screen;
    EXPECT_TRUE(table.cells_know_their_place) << screen;
    EXPECT_TRUE(table.every_place_reads_as_a_cell) << screen;
    EXPECT_EQ(std::ssize(table.headers), table.columns) << screen << ": a header for each column";
    // The first column may go without a name, the others may not.
    EXPECT_TRUE(std::ranges::all_of(table.headers | std::views::drop(1), [](auto& name) { return !name.empty(); }))
        << screen << ": " << ::testing::PrintToString(table.headers);
    // A header that is missing gives the number of headers, which equals the number of columns.
    // The assertion after it then stops the test before that index is used on a row's cells.
    const auto column = std::ranges::find(table.headers, header) - table.headers.begin();
    ASSERT_LT(column, table.columns) << screen << ": no column " << header;
    // The value has to be in this column: the same text under another header does not count. It
    // may be part of a longer cell.
    EXPECT_TRUE(std::ranges::any_of(
        table.cells, [&](const auto& cells) { return value.empty() || zr_base::text::contains(cells[column], value); }))
        << screen << ": " << value << " under " << header;
  }
}

TEST_F(Structure, ALongListsTableCountsEveryRowFoundRatherThanThoseLoaded) {
  start_signed_in();
  for (const auto& [section, count] :
       {std::pair{"nav.customers", "customers.count"}, std::pair{"nav.products", "products.count"}}) {
    ui().press(t(section));
    const auto tables = ui().tables();
    ASSERT_EQ(tables.size(), 1u) << section;
    EXPECT_GT(tables.front().rows, 50) << section << ": more than the first page";
    // The line breaks make the count match a whole line, so that "120" on the screen cannot pass
    // for "20".
    EXPECT_SHOWS("\n" + t.plural(count, tables.front().rows) + "\n") << section;
  }
}

TEST_F(Structure, ATableWithoutRowsCountsNoneAndStillAnswersForACell) {
  // Scripted before the start, so it is ready when the reports screen asks. The totals are given
  // in full though there are no rows.
  office.answer("reports.table", zr_base::Json{{"dimension", "customer"},
                                               {"rows", zr_base::Json::array()},
                                               {"totalRows", 0},
                                               {"totals",
                                                {{"key", nullptr},
                                                 {"label", nullptr},
                                                 {"value", 0},
                                                 {"quantity", 0},
                                                 {"orders", 0},
                                                 {"customers", 0},
                                                 {"averageTicket", 0}}},
                                               {"range", {{"from", "2024-05-01"}, {"to", "2024-05-07"}}}}
                                     .dump());
  start_signed_in();
  ui().key("Ctrl+5");
  // Makes sure that the empty answer has arrived, so the zeros below describe a report without
  // rows and not one still loading.
  ASSERT_TRUE(ui().shows(t("reports.empty"))) << ui().screen_text();
  const auto tables = ui().tables();
  ASSERT_EQ(tables.size(), 1u) << ui().screen_text();
  EXPECT_EQ(tables.front().rows, 0);
  EXPECT_EQ(tables.front().columns, 0);
  EXPECT_TRUE(tables.front().every_place_reads_as_a_cell);
}

TEST_F(Structure, TheMenusButtonSaysWhetherTheMenuIsShown) {
  start_signed_in();
  EXPECT_EQ(ui().find(t("chrome.toggleSidebar")).expanded, true);
  ui().press(t("chrome.toggleSidebar"));
  EXPECT_EQ(ui().find(t("chrome.toggleSidebar")).expanded, false);
  // At this width the menu is opened by a button of another name, which starts out closed.
  ui().resize({360, 700});
  EXPECT_EQ(ui().find(t("chrome.openMenu")).expanded, false);
  ui().key("Ctrl+2");
  EXPECT_EQ(ui().find(t("customers.filters.sort")).expanded, false) << "a closed pick list";
}

TEST_F(Structure, TheTitleOfTheShownWelcomeSlideIsAHeadingAndTheSignInKeepsItsOwn) {
  start();
  const auto readings = ui().readings();
  EXPECT_TRUE(holds(readings, Path{{Role::Heading, t("onboarding.welcomeTitle")}})) << ui().screen_text();
  EXPECT_TRUE(ui().find("login-email").focused) << "the sign-in page still starts in its first field";
  // Long enough for the next slide to come up, whose title must then be the heading.
  ui().advance(6s);
  EXPECT_TRUE(holds(ui().readings(), Path{{Role::Heading, t("onboarding.catalogTitle")}}));
}

TEST_F(Structure, TheSignInTitleIsAHeading) {
  start();
  const Reading* found = nullptr;
  // Held as a std::function so that it can call itself. It goes depth first, and the check for an
  // earlier find keeps the first heading in reading order.
  const std::function<void(const std::vector<Reading>&)> look = [&](const auto& readings) {
    for (const Reading& reading : readings) {
      if (!found && reading.role == Role::Heading) found = &reading;
      look(reading.within);
    }
  };
  // Kept in a variable because the heading found is a pointer into it, still used by the checks
  // below.
  const auto readings = ui().readings();
  look(readings);
  ASSERT_NE(found, nullptr) << ui().screen_text();
  EXPECT_FALSE(found->name.empty());
}

}  // namespace
}  // namespace zr_test
