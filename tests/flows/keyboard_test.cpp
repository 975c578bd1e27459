/*
 * Drives the application by keys and checks where the focus lands, what opens and what is chosen.
 * The fixture signs in before each test. A test then sends keys through ui(), reads the focused
 * element back and compares its role, name and place with what was seen earlier. A key acts on
 * whatever focus the one before it left, so the order of the presses is part of what is tested.
 * The tests of lists walk tables, cards and the products' grid at several window sizes, and the
 * others cover the order form, tabs, a dialog and the chart.
 */
#include "flows/order_form_flow.h"

#include <regex>

namespace zr_test {
namespace {

class Keyboard : public OrderFormFlow {
 protected:
  void SetUp() override { start_signed_in(); }

  // A target that is not on the screen makes find throw, so the test fails with that exception
  // rather than with a false from here.
  bool focused(const zr_gui::testing::Target& target) { return ui().find(target).focused; }
};

// The steps follow the search's delay: a key pressed while a typed change is still waiting must
// not act on the rows of the earlier text.
TEST_F(Keyboard, ANewOrderStartsInTheCustomerSearchAndEnterPicksTheOnlyCustomerFound) {
  ui().key("Ctrl+N");
  ASSERT_TRUE(focused("page-search"));
  ui().type("1001");
  ui().advance(300ms);
  // The text is now "10012" and no time has passed since the last digit, so the Return that
  // follows comes before this search has settled.
  ui().type("2");
  ui().key("Return");
  EXPECT_THROW(ui().find("payment-type"), std::runtime_error) << "Enter before the search settles picks nothing";

  // Back to "1001". The deletion is a change of its own and needs its own 300 ms before Enter may
  // pick.
  ui().key("Backspace");
  ui().advance(300ms);
  ui().key("Return");
  EXPECT_TRUE(ui().find("payment-type").enabled) << "the customer was picked and the terms come next";
  EXPECT_SHOWS("Empório São José");
}

TEST_F(Keyboard, EnterInAListsSearchOpensItsOnlyRowAndNothingWhenThereAreMore) {
  // Each case holds a section, a name that leaves one row, and that name's first word, which
  // leaves several.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"nav.customers", "Empório São José", "Empório"},
      {"nav.products", "Caneca Lisa Azul Cobalto", "Caneca"},
  };
  // The "back" button stands for the detail: find throws while the list is shown and succeeds once
  // a row has been opened.
  for (const auto& [section, only, several] : cases) {
    ui().press(t(section));
    search(several);
    ui().key("Return");
    EXPECT_THROW(ui().find("back"), std::runtime_error) << section << ": several rows, no detail";

    search(only);
    ui().key("Return");
    EXPECT_NO_THROW(ui().find("back")) << section << ": the only row is opened";
    ui().press("back");
  }
}

TEST_F(Keyboard, EscapeFromADetailPutsTheFocusBackOnTheRowOrCardThatWasOpenedInSightAndRinged) {
  using zr_gui::Role, zr_gui::Size;
  struct Case {
    const char* section;
    /// Searched for, or else the list is walked down by pages before a row is opened.
    const char* name;
    Size room;
    Role role;
  };
  // Half of 1280 by 780. At this width the cases expect cards, as they do at 360, and not the
  // table of the full width.
  constexpr Size twice_the_scale{640, 390};
  const Case cases[] = {
      {"Ctrl+2", "Empório São José", {1280, 800}, Role::TableRow},
      {"Ctrl+2", "Empório São José", {360, 800}, Role::ListItem},
      {"Ctrl+3", "Caneca Lisa Azul Cobalto", {1280, 800}, Role::TableRow},
      {"Ctrl+2", nullptr, {1280, 800}, Role::TableRow},
      {"Ctrl+3", nullptr, {1280, 800}, Role::TableRow},
      {"Ctrl+4", nullptr, {1280, 800}, Role::TableRow},
      {"Ctrl+2", nullptr, twice_the_scale, Role::ListItem},
      {"Ctrl+3", nullptr, twice_the_scale, Role::ListItem},
      {"Ctrl+4", nullptr, twice_the_scale, Role::ListItem},
  };
  for (const auto& [section, name, room, role] : cases) {
    // A null name must not reach the formatter as a string, so it is replaced by words here.
    const std::string where =
        fmt::format("{} {} at {}x{}", section, name ? name : "down the list", room.width, room.height);
    ui().resize(room);
    ui().key(section);
    if (name)
      search(name);
    else
      ui().key("Ctrl+F");
    while (ui().focused() && ui().focused()->role != role) ui().key("Tab");
    // The loop above also ends when nothing holds the focus, so that is ruled out before the role
    // and name are read.
    ASSERT_TRUE(ui().focused()) << where;
    // Going two pages down opens a row well past the first, so coming back has to restore the
    // place in the list and not just focus its start.
    if (!name) {
      ui().key("PgDown");
      ui().key("PgDown");
    }
    ASSERT_EQ(ui().focused()->role, role) << where;
    const std::string opened = ui().focused()->name;
    ui().key("Return");
    // Without this, an Enter that opened nothing would leave the focus on the same row and the
    // checks after Escape would pass for no reason.
    ASSERT_NO_THROW(ui().find("back")) << where;
    ui().key("Escape");
    const auto focused = ui().focused();
    ASSERT_TRUE(focused) << where;
    EXPECT_EQ(focused->role, role) << where;
    EXPECT_EQ(focused->name, opened) << where;
    EXPECT_TRUE(focused->ringed) << where;
    // Below the bar at the top, whose buttons stand in the middle of its 64.
    const auto bell = ui().find("notifications-bell").rect;
    // Half of 64 below the bell's middle is the bar's lower edge: a middle at 32 gives a top of
    // 64.
    const float top = bell.center().y + 32;
    // The whole row has to lie between the bar and the window's lower edge; one partly hidden by
    // either fails.
    EXPECT_TRUE(focused->rect.y >= top && focused->rect.bottom() <= room.height)
        << where << ": at " << focused->rect.y << " to " << focused->rect.bottom() << ", below " << top;
    // Neighbouring cases can share a section, as the first two share Ctrl+2, so another one is
    // shown in between.
    ui().key("Ctrl+1");
  }
}

TEST_F(Keyboard, PagingKeysInAListMoveTheFocusAlongItsRowsRatherThanLoseIt) {
  using zr_gui::Role;
  // A table where the window is wide, a list of cards where it is narrow.
  for (const auto& [width, role] : {std::pair{1280.0f, Role::TableRow}, std::pair{360.0f, Role::ListItem}}) {
    ui().resize({width, 800});
    for (const auto* section : {"Ctrl+2", "Ctrl+3"}) {
      ui().key(section);
      ui().key("Ctrl+F");
      while (ui().focused() && ui().focused()->role != role) ui().key("Tab");
      ASSERT_TRUE(ui().focused()) << section << " at " << width;
      const std::string first = ui().focused()->name;
      // The order matters: Page Up comes right after End, so it starts from the last row and must
      // still stop short of the first. Only Home may return to it.
      for (const auto* keys : {"PgDown", "PgDown", "End", "PgUp", "Home"}) {
        ui().key(keys);
        const auto focused = ui().focused();
        ASSERT_TRUE(focused && focused->role == role) << section << " at " << width << ", after " << keys;
        // The view compares the letters; comparing the bare pointers would compare addresses.
        if (std::string_view(keys) != "Home") {
          EXPECT_NE(focused->name, first) << section << " at " << width << ", after " << keys;
        }
      }
      EXPECT_EQ(ui().focused()->name, first) << section << " at " << width << ": Home goes back to the first row";
    }
  }
}

// A long list holds the rows loaded so far; End, Ctrl+End and Page Down pressed on go on to its true last row, loading
// what it needs, and a table tells a screen reader of all its rows from the start.
TEST_F(Keyboard, EndAndPageDownInALongListGoToItsTrueLastRow) {
  using zr_gui::Role;
  struct Case {
    float width;
    const char* section;
    Role role;
    bool grid = false;
  };
  // A table where the window is wide, a list of cards where it is narrow, and the products' grid of cards. The report
  // holds the rows that its button has loaded, and its last is the last of those, above the row of its totals.
  const Case cases[] = {{1280, "Ctrl+4", Role::TableRow}, {1280, "Ctrl+2", Role::TableRow},
                        {1280, "Ctrl+3", Role::TableRow}, {1280, "Ctrl+3", Role::ListItem, true},
                        {1280, "Ctrl+5", Role::TableRow}, {360, "Ctrl+4", Role::ListItem},
                        {360, "Ctrl+2", Role::ListItem},  {360, "Ctrl+3", Role::ListItem}};
  // Finds a line that starts with a count of loaded rows out of a total, such as "50 de 1.234".
  const std::regex more_to_load("(^|\\n)[0-9.]+ de [0-9.]+\\n");
  // Whole means that no such count is left on the screen. The report is the exception: while its
  // button to load more is shown, what it holds counts as whole.
  const auto loaded_whole = [&] {
    return !std::regex_search(ui().screen_text(), more_to_load) || ui().shows(t("reports.builder.loadMore"));
  };
  // Looks from the end for the last row that has a name, passing over unnamed ones, and gives an
  // empty string when there is none.
  const auto last_row = [&] {
    const auto rows = ui().rows();
    const auto named =
        std::ranges::find_if(rows.rbegin(), rows.rend(), [](const auto& row) { return !row.name.empty(); });
    return named == rows.rend() ? std::string() : named->name;
  };
  for (const auto& [width, section, role, grid] : cases) {
    ui().resize({width, 800});
    for (const auto* keys : {"End", "Ctrl+End", "PgDown"}) {
      const std::string where = fmt::format("{} at {}{}, {}", section, width, grid ? " in a grid" : "", keys);
      ui().key(section);
      if (grid) ui().press(t("products.layout.grid"));
      ui().wait_until([&] { return !ui().rows().empty(); });
      // The limit of 80 ends the search even if no row ever takes the focus.
      for (int tabs = 0; tabs < 80 && !(ui().focused() && ui().focused()->role == role); ++tabs) ui().key("Tab");
      ASSERT_TRUE(ui().focused()) << where;
      // Taken before any paging key, to be compared below with the count once the rows are loaded.
      const auto told = ui().tables();
      // End and Ctrl+End get a single press and must reach the last row with it; Page Down may
      // take up to 400.
      for (int presses = 0; presses < (keys == std::string_view("PgDown") ? 400 : 1); ++presses) {
        ui().key(keys);
        ui().settle();
        // The name alone is not enough: on the last of the rows loaded so far it matches too,
        // while more are still to come.
        if (loaded_whole() && ui().focused() && ui().focused()->name == last_row()) break;
      }
      const auto focused = ui().focused();
      EXPECT_TRUE(focused && focused->role == role) << where;
      // The expectation above does not stop the test, so a lost focus is skipped here before it is
      // read.
      if (!focused) continue;
      EXPECT_TRUE(loaded_whole()) << where << ": all is loaded";
      EXPECT_EQ(focused->name, last_row()) << where;
      EXPECT_TRUE(focused->ringed) << where;
      EXPECT_TRUE(focused->rect.y >= 0 && focused->rect.bottom() <= 800) << where << ": " << focused->rect.y;
      if (role == Role::TableRow) {
        const auto tables = ui().tables();
        ASSERT_FALSE(told.empty() || tables.empty()) << where;
        EXPECT_EQ(told.front().rows, tables.front().rows) << where << ": the count told from the start is the true one";
        const auto& cells = tables.front().cells;
        // The report's table ends with its totals, so its last row of data is the one before: of
        // 10 rows, index 8 and not 9.
        const auto& last = cells[cells.size() - (section == std::string_view("Ctrl+5") ? 2 : 1)];
        // The first cell with any text stands for the row; if all are empty, the last row was
        // counted but not built.
        const auto words = std::ranges::find_if(last, [](const std::string& cell) { return !cell.empty(); });
        ASSERT_NE(words, last.end()) << where << ": the last row is built";
        EXPECT_THAT(focused->name, testing::HasSubstr(*words)) << where;
      }
      ui().key("Home");
      ASSERT_NE(ui().focused()->name, focused->name) << where << ": Home goes back to the first row";
      if (grid) ui().press(t("products.layout.grid"));
    }
  }
}

TEST_F(Keyboard, EnterInTheTaxIdLooksTheCompanyUpOnceForANumber) {
  ui().press(t("nav.customers"));
  ui().press(t("customerForm.newCustomer"));
  // The line break at the end of the text acts as Enter, which starts the lookup.
  ui().fill("taxId", "45723174000110\n");
  EXPECT_EQ(ui().find("taxId").value, "45.723.174/0001-10");
  EXPECT_SHOWS(t("customerForm.lookup.filled"));
  ASSERT_EQ(office.received("customers.lookupTaxId").size(), 1u);

  // A second lookup would write the found name over this one, so the name shows along with the
  // request count that none was made.
  ui().fill("companyName", "NOME CORRIGIDO");
  ui().press("taxId");
  ui().key("Return");
  EXPECT_EQ(office.received("customers.lookupTaxId").size(), 1u);
  EXPECT_EQ(ui().find("companyName").value, "NOME CORRIGIDO");
}

TEST_F(Keyboard, ArrowsAndCtrlTabGoRoundTheTabsOfAPage) {
  ui().press(t("nav.orders"));
  const std::string orders = t("orders.tabOrders"), imported = t("orders.tabImported"), drafts = t("orders.tabDrafts");
  // Other elements can carry the same words as a tab, so only one with the role of a tab is asked
  // whether it is chosen.
  const auto chosen = [&](const std::string& tab) {
    for (const auto& seen : ui().find_all(tab))
      if (seen.role == zr_gui::Role::Tab) return seen.checked;
    return false;
  };
  for (const auto& seen : ui().find_all(orders))
    if (seen.role == zr_gui::Role::Tab) ui().press_at(seen.rect.center());
  ui().key("Right");
  EXPECT_TRUE(chosen(imported));
  EXPECT_TRUE(focused(imported));
  ui().key("Right");
  EXPECT_TRUE(chosen(drafts));
  EXPECT_TRUE(focused(drafts)) << "a second arrow keeps the focus on the tabs";
  ui().key("Left");
  ui().key("Left");
  EXPECT_TRUE(chosen(orders));

  ui().key("Ctrl+Tab");
  EXPECT_TRUE(chosen(imported));
  // From the imported orders, the first press returns to the orders and the second passes the
  // start to the drafts.
  ui().key("Ctrl+Shift+Tab");
  ui().key("Ctrl+Shift+Tab");
  EXPECT_TRUE(chosen(drafts)) << "backwards from the first goes round to the last";
}

TEST_F(Keyboard, EnterOrSpaceOnAPageTabGoesIntoWhatTheTabShows) {
  ui().press(t("nav.orders"));
  // The tab is pressed again for each key, because the key before has moved the focus into the
  // page.
  for (const auto* key : {"Return", "Space"}) {
    for (const auto& seen : ui().find_all(t("orders.tabOrders")))
      if (seen.role == zr_gui::Role::Tab) ui().press_at(seen.rect.center());
    const auto tab = ui().focused();
    ASSERT_TRUE(tab && tab->role == zr_gui::Role::Tab) << key;
    ui().key(key);
    const auto now = ui().focused();
    ASSERT_TRUE(now) << key << ": the focus is lost";
    EXPECT_NE(now->role, zr_gui::Role::Tab) << key << ": still on " << now->name;
    EXPECT_GT(now->rect.y, tab->rect.bottom()) << key << ": " << now->name << " is not under the tabs";
  }
}

TEST_F(Keyboard, EscapeInADialogsFieldClosesTheDialogAndKeepsTheOrder) {
  reach_items();
  ui().press(t("orders.email.menuItem"));
  ui().press(t("orders.email.toCustomerAndMe"));
  ui().fill("email-subject", "Pedido");
  ui().key("Escape");
  EXPECT_NOT_SHOWS(t("orders.email.toCustomerAndMe"));
  // Escape has to stop at the dialog; if it went on to the order form, the question about leaving
  // would show.
  EXPECT_NOT_SHOWS(t("orders.leave.title"));
  EXPECT_EQ(quantity_of(mug), "3");
}

TEST_F(Keyboard, HomeAndEndGoToTheFirstAndTheLastPointOfAChart) {
  // Tabs from the page shown after signing in until a text without ": " has the focus, which is a
  // point of the chart.
  for (int tabs = 0; tabs < 200; ++tabs) {
    ui().key("Tab");
    // Past the figures above the chart, each read as its label and value.
    if (const auto seen = ui().focused();
        seen && seen->role == zr_gui::Role::Text && seen->name.find(": ") == std::string::npos)
      break;
  }
  ui().key("End");
  const auto last = ui().focused();
  ASSERT_TRUE(last && last->role == zr_gui::Role::Text);
  ui().key("Right");
  const auto first = ui().focused();
  ASSERT_TRUE(first);
  ASSERT_NE(first->name, last->name) << "Right from the last goes round to the first";
  // Steps off the first point, so that Home has somewhere to come back from.
  ui().key("Right");
  ui().key("Home");
  EXPECT_EQ(ui().focused()->name, first->name);
  ui().key("End");
  EXPECT_EQ(ui().focused()->name, last->name);
}

}  // namespace
}  // namespace zr_test
