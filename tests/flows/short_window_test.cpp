#include <set>

#include "flows/order_form_flow.h"
#include "zr_ui/palette.h"

namespace zr_test {
namespace {

using zr_gui::Size;

/// What a 1280 by 820 screen holds at twice the scale, less a task bar: shorter than the pages are designed for.
constexpr Size twice_the_scale{640, 390};

class ShortWindow : public OrderFormFlow {
 protected:
  void SetUp() override { screen_room = twice_the_scale; }

  /// Tabs once round the page, back to the stop it started from, and tells of each stop that is not wholly in sight.
  /// Stops of one name are told apart by their order on the page.
  std::vector<std::string> stops_out_of_sight(const Size room) {
    std::vector<std::string> out;
    std::optional<std::pair<std::string, std::size_t>> first;
    for (int stop = 0;; ++stop) {
      if (stop == 20000) {
        out.push_back("no way round the page in 20000 stops");
        break;
      }
      ui().key("Tab");
      const auto focused = ui().focused();
      if (!focused) continue;
      const auto alike = ui().find_all(focused->name);
      const auto place = std::ranges::find_if(alike, [](const auto& seen) { return seen.focused; }) - alike.begin();
      const std::pair here{focused->name, static_cast<std::size_t>(place)};
      if (first == here) break;
      if (!first) first = here;
      if (!in_sight(*focused, room)) out.push_back(described(*focused));
    }
    return out;
  }

  /// One larger than half the window, such as a wide table's row or a tall card, is in sight from its start on.
  static bool in_sight(const zr_gui::testing::Seen& seen, const Size room) {
    const auto along = [](float start, float length, float room) {
      return start >= 0 && (start + length <= room || (length > room / 2 && start < room / 2));
    };
    return along(seen.rect.x, seen.rect.width, room.width) && along(seen.rect.y, seen.rect.height, room.height);
  }

  static std::string described(const zr_gui::testing::Seen& seen) {
    return fmt::format("{} at {},{} {}x{}", seen.name, seen.rect.x, seen.rect.y, seen.rect.width, seen.rect.height);
  }
};

TEST_F(ShortWindow, TakesAnOrderFromTheSignInToItsConfirmation) {
  start();
  sign_in();
  reach_products();
  take(mug, "3");
  take(plate, "2");
  next();
  send_from_items();
  EXPECT_EQ(office.received("orders.syncPush").size(), 1u);
}

TEST_F(ShortWindow, KeepsInSightEveryControlThatTheKeyboardReachesOnEachPage) {
  start_signed_in();
  for (const auto* section : {"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5", "Ctrl+6"}) {
    ui().key(section);
    // Where the page puts the focus stays in sight as what it loads comes in above it.
    if (const auto landed = ui().focused()) {
      EXPECT_TRUE(in_sight(*landed, twice_the_scale)) << section << ": " << described(*landed);
    }
    EXPECT_THAT(stops_out_of_sight(twice_the_scale), testing::IsEmpty()) << section;
  }
  // The stock alerts, where the page scrolls whole, down to the last alert.
  ui().key("Ctrl+3");
  ui().press(t("stockAlerts.title"));
  EXPECT_THAT(stops_out_of_sight(twice_the_scale), testing::IsEmpty()) << "the stock alerts";
  ui().press("back");
  // The menu of a narrow window, down to the sign-out at its foot.
  ui().press(t("chrome.openMenu"));
  EXPECT_THAT(stops_out_of_sight(twice_the_scale), testing::IsEmpty()) << "the menu";
  EXPECT_TRUE(ui().shows(t("chrome.signOut")));
  ui().key("Escape");
  // The customer form, down to the buttons at its foot.
  ui().key("Ctrl+2");
  ui().press(t("customerForm.newCustomer"));
  EXPECT_THAT(stops_out_of_sight(twice_the_scale), testing::IsEmpty()) << "the customer form";
  ui().press("back");
  begin_order();
  choose_payment(cash);
  EXPECT_THAT(stops_out_of_sight(twice_the_scale), testing::IsEmpty()) << "the order's terms";
  next();
  // Each step's heading, where its reading starts, below the order's own header.
  EXPECT_TRUE(in_sight(ui().find(t("orders.form.steps.productsTitle")), twice_the_scale));
  take(mug, "3");
  EXPECT_THAT(stops_out_of_sight(twice_the_scale), testing::IsEmpty()) << "the order's products";
  next();
  EXPECT_TRUE(in_sight(ui().find(t("orders.form.steps.itemsTitle")), twice_the_scale));
  EXPECT_THAT(stops_out_of_sight(twice_the_scale), testing::IsEmpty()) << "the order's items";
  next();
  EXPECT_THAT(stops_out_of_sight(twice_the_scale), testing::IsEmpty()) << "the order's review";
}

TEST_F(ShortWindow, ThePageHeadScrollsAwayWithTheRowsOnlyWhereItWouldLeaveThemNoRoom) {
  start_signed_in();
  struct Case {
    const char* section;
    /// What scrolls, and a button of the head above it.
    const char* list;
    const char* head_key;
    Size room;
    bool head_stays;
    /// A button of the section that opens the page in place of its own, pressed back after.
    const char* opened_by = nullptr;
  };
  for (const auto& [section, list, head_key, room, head_stays, opened_by] :
       {Case{"Ctrl+4", "orders-list", "orders.newOrder", twice_the_scale, false},
        Case{"Ctrl+3", "products-list", "stockAlerts.title", twice_the_scale, false},
        Case{"Ctrl+3", "stock-alerts-list", "stockAlerts.all", twice_the_scale, false, "stockAlerts.title"},
        Case{"Ctrl+5", "reports-page", "reports.export.excel", twice_the_scale, false},
        Case{"Ctrl+3", "products-list", "stockAlerts.title", {1280, 820}, true},
        Case{"Ctrl+3", "products-list", "stockAlerts.title", {360, 800}, true},
        Case{"Ctrl+3", "stock-alerts-list", "stockAlerts.all", {1280, 820}, true, "stockAlerts.title"},
        Case{"Ctrl+3", "stock-alerts-list", "stockAlerts.all", {360, 800}, true, "stockAlerts.title"},
        Case{"Ctrl+4", "orders-list", "orders.newOrder", {1280, 820}, true},
        Case{"Ctrl+4", "orders-list", "orders.newOrder", {360, 800}, true}}) {
    const std::string where =
        fmt::format("{}{} at {}x{}", section, opened_by ? " then opened" : "", room.width, room.height);
    ui().resize(room);
    ui().key(section);
    if (opened_by) ui().press(t(opened_by));
    ui().wheel(list, 600);
    const auto head = ui().find(t(head_key));
    EXPECT_EQ(in_sight(head, room), head_stays) << where << ": " << described(head);
    const auto rows = ui().rows();
    EXPECT_GE(std::ranges::count_if(rows, [&](const auto& seen) { return in_sight(seen, room); }), 3) << where;
    if (opened_by) ui().press("back");
  }
}

TEST_F(ShortWindow, DownGoesFromCardToCardKeepingEachInSightBelowTheTopBar) {
  start_signed_in();
  for (const auto* section : {"Ctrl+4", "Ctrl+2", "Ctrl+3"}) {
    ui().key(section);
    ui().key("Ctrl+F");
    while (ui().focused() && ui().focused()->role != zr_gui::Role::ListItem) ui().key("Tab");
    ASSERT_TRUE(ui().focused()) << section;
    // The bar's buttons stand in the middle of its 64.
    const float top = ui().find("notifications-bell").rect.center().y + 32;
    std::vector<std::string> walked{ui().focused()->name};
    for (int press = 1; press <= 12; ++press) {
      ui().key("Down");
      const auto focused = ui().focused();
      ASSERT_TRUE(focused && focused->role == zr_gui::Role::ListItem) << section << ", Down " << press;
      EXPECT_NE(focused->name, walked.back()) << section << ", Down " << press;
      EXPECT_TRUE(in_sight(*focused, twice_the_scale) && focused->rect.y >= top)
          << section << ", Down " << press << ": " << described(*focused);
      walked.push_back(focused->name);
    }
    ui().key("Up");
    EXPECT_EQ(ui().focused()->name, walked[walked.size() - 2]) << section;
    ui().key("Return");
    EXPECT_NO_THROW(ui().find("back")) << section << ": Enter opens the card in focus";
    ui().key("Escape");
  }
}

TEST_F(ShortWindow, TheArrowsOnTheCustomersChipsGoFromChipToChipKeepingEachInSightBelowTheTopBar) {
  start_signed_in();
  ui().key("Ctrl+2");
  const std::string city = t("customers.filters.city");
  for (int tabs = 0; tabs < 40 && !(ui().focused() && ui().focused()->name == city); ++tabs) ui().key("Tab");
  ASSERT_TRUE(ui().focused() && ui().focused()->name == city);
  const float top = ui().find("notifications-bell").rect.center().y + 32;
  const std::set<std::string> chips{city, t("customers.filters.state"), t("customers.filters.button")};
  // The sort is a pick list, which Up and Down choose from, as the lists of the system do.
  const auto is_chip = [&](const zr_gui::testing::Seen& seen) {
    return chips.contains(seen.name) || seen.role == zr_gui::Role::PickList;
  };
  std::set<std::string> reached{city};
  for (const char* key : {"Down",  "Down", "Down", "Down", "Down", "Down", "Down", "Right", "Right", "Right",
                          "Right", "Up",   "Up",   "Up",   "Left", "Left", "Left", "Left",  "Down",  "Up"}) {
    const auto before = ui().focused();
    ui().key(key);
    const auto focused = ui().focused();
    ASSERT_TRUE(focused) << key << " from " << before->name;
    if (focused->role == zr_gui::Role::PickList && std::string_view(key) != "Left" && std::string_view(key) != "Right")
      continue;
    EXPECT_TRUE(is_chip(*focused)) << key << " from " << before->name << " to " << focused->name;
    EXPECT_TRUE(focused->ringed) << key << ": " << focused->name;
    EXPECT_TRUE(in_sight(*focused, twice_the_scale) && focused->rect.y >= top)
        << key << " from " << before->name << ": " << described(*focused);
    reached.insert(focused->name);
  }
  EXPECT_TRUE(reached.contains(t("customers.filters.button"))) << testing::PrintToString(reached);
}

TEST_F(ShortWindow, TheReportTableReachesEveryColumnAndSortByKeysAndRingsItsRowWhole) {
  using zr_core::format::format_money;
  const auto line = [](nlohmann::json key, nlohmann::json label, double value, double ticket) {
    return nlohmann::json{{"key", key},  {"label", label}, {"value", value},         {"quantity", 12},
                          {"orders", 3}, {"customers", 1}, {"averageTicket", ticket}};
  };
  const std::string table =
      nlohmann::json{{"dimension", "customer"},
                     {"rows", {line("1001", "CASA DO JOSÉ", 900, 300.25), line("1002", "LOJA DA PRAÇA", 100, 50.75)}},
                     {"totalRows", 2},
                     {"totals", line(nullptr, nullptr, 1000, 250)},
                     {"range", {{"from", "2024-05-01"}, {"to", "2024-05-07"}}}}
          .dump();
  office.answer("reports.table", table, 10);
  start_signed_in();
  const std::string headers[] = {t("reports.dimensions.customer"), t("reports.columns.value"),
                                 t("reports.columns.quantity"),    t("reports.columns.orders"),
                                 t("reports.columns.customers"),   t("reports.columns.averageTicket")};
  // At twice the scale on 1280 by 820 and on 1920 by 1080, and with the letters half as large again on 1280 by 820.
  for (const Size room : {twice_the_scale, Size{960, 520}, Size{853, 527}}) {
    const std::string where = fmt::format("{}x{}", room.width, room.height);
    ui().resize(room);
    ui().key("Ctrl+5");
    ui().wait_for("CASA DO JOSÉ");
    // Each sort is a stop, in the order of the columns, between the filters and the rows, and comes into sight when it
    // has the focus.
    while (!ui().focused() || !ui().focused()->name.starts_with(t("reports.filters.button"))) ui().key("Tab");
    std::vector<std::string> sorts;
    for (ui().key("Tab"); ui().focused() && ui().focused()->role != zr_gui::Role::TableRow; ui().key("Tab")) {
      sorts.push_back(ui().focused()->name);
      EXPECT_TRUE(in_sight(*ui().focused(), room)) << where << ": " << described(*ui().focused());
      ASSERT_LT(sorts.size(), 20u) << where;
    }
    EXPECT_THAT(sorts, testing::ElementsAreArray(headers)) << where;
    ASSERT_TRUE(ui().focused()) << where;
    const auto row = *ui().focused();
    EXPECT_TRUE(row.ringed) << where;

    // Left brings the first figures back beside the name after the last sort took the figures to the last column;
    // Right takes them there again, and the name stays where it is.
    for (int press = 0; press < 20; ++press) ui().key("Left");
    const auto figure = ui().find(format_money(900));
    EXPECT_GE(figure.rect.x, row.rect.right()) << where;
    const zr_gui::Rect name = ui().find("CASA DO JOSÉ").rect;
    for (int press = 0; press < 20; ++press) ui().key("Right");
    const auto last = ui().find(format_money(300.25)).rect;
    EXPECT_TRUE(last.x > row.rect.right() && last.right() <= room.width) << where << ": " << last.x;
    EXPECT_EQ(ui().find("CASA DO JOSÉ").rect, name) << where;
    EXPECT_EQ(ui().focused()->name, row.name) << where << ": the row keeps the focus";
    ui().paint();
    EXPECT_EQ(ui().stale_pixels(), 0u) << where << ": what is kept of the frames before, ring and all";
    for (int press = 0; press < 20; ++press) ui().key("Left");
    EXPECT_EQ(ui().find(format_money(900)).rect, figure.rect) << where;

    // The row's ring runs round its figures too, beside its name.
    const zr_gui::Point under_figures{figure.rect.center().x, row.rect.bottom() + 2};
    ui().paint();
    const std::uint32_t ringed = ui().pixel(under_figures);
    ui().key("Shift+Tab");
    ui().paint();
    EXPECT_NE(ui().pixel(under_figures), ringed) << where << ": no ring under the figures";
    ui().key("Ctrl+1");
  }
}

TEST_F(ShortWindow, TheEnlargedPictureOfAProductIsWhollyInTheWindow) {
  constexpr auto cup = "Xícara de Cafezinho Mostarda";
  start_signed_in();
  for (const Size room : {twice_the_scale, Size{1280, 820}, Size{360, 800}}) {
    const std::string where = fmt::format("{}x{}", room.width, room.height);
    ui().resize(room);
    ui().key("Ctrl+3");
    search("2002");
    ui().press(cup);
    ui().press(t("products.detail.zoom"));
    const auto shown = ui().find_all(cup);
    const auto enlarged = std::ranges::find(shown, zr_gui::Role::Picture, &zr_gui::testing::Seen::role);
    ASSERT_NE(enlarged, shown.end()) << where;
    const auto& rect = enlarged->rect;
    EXPECT_TRUE(rect.y >= 0 && rect.y + rect.height <= room.height && rect.x >= 0 && rect.x + rect.width <= room.width)
        << where << ": " << described(*enlarged);
    // As large as the window lets it be, up to its own greatest size.
    EXPECT_GE(rect.height, std::min(200.0f, room.height / 2)) << where;
    // Across its panel, at most 896 wide, within 12 of each side.
    EXPECT_EQ(rect.width, std::min(896.0f, room.width - 32) - 2 * 12) << where;
    ui().key("Escape");
    ui().press("back");
  }
}

TEST_F(ShortWindow, AFailedSignInsErrorUnderTheButtonIsBroughtIntoSight) {
  start();
  ui().type("rep@example.com\twrong\n");
  const auto error = ui().find(t("login.errors.invalid_credentials"));
  EXPECT_TRUE(in_sight(error, twice_the_scale)) << described(error);
}

TEST_F(ShortWindow, EachStepsHeadingLandsWithTheStepBelowItInSight) {
  start_signed_in();
  begin_order();
  choose_payment(cash);
  for (const char* step : {"productsTitle", "itemsTitle"}) {
    next();
    // Where the reading starts, and goes on below it: the heading stands in the upper half, not at the window's foot.
    const auto heading = ui().find(t(fmt::format("orders.form.steps.{}", step)));
    EXPECT_TRUE(in_sight(heading, twice_the_scale)) << described(heading);
    EXPECT_LE(heading.rect.y + heading.rect.height, twice_the_scale.height / 2) << described(heading);
    if (std::string_view(step) == "productsTitle") take(mug, "3");
  }
}

TEST_F(ShortWindow, TheMenuOpensOnTheSectionThatIsShown) {
  start_signed_in();
  ui().key("Ctrl+2");
  // Opened by its keys, the section shown is ringed as the keyboard's.
  for (int presses = 0; presses < 40 && !ui().find(t("chrome.openMenu")).focused; ++presses) ui().key("Shift+Tab");
  ui().key("Return");
  const auto by_keys = ui().focused();
  ASSERT_TRUE(by_keys) << ui().screen_text();
  EXPECT_EQ(by_keys->name, t("nav.customers"));
  EXPECT_TRUE(by_keys->checked);
  EXPECT_TRUE(in_sight(*by_keys, twice_the_scale)) << described(*by_keys);
  ui().paint();
  const zr_gui::Theme theme = zr_ui::theme_of(zr_ui::Palette::Light);
  EXPECT_EQ(ui().pixel({by_keys->rect.x - 2.5f, by_keys->rect.center().y}), theme.colors[theme.focus_ring.value]);
  ui().key("Escape");

  ui().press(t("chrome.openMenu"));
  const auto by_pointer = ui().focused();
  ASSERT_TRUE(by_pointer) << ui().screen_text();
  EXPECT_EQ(by_pointer->name, t("nav.customers"));
}

TEST_F(ShortWindow, TheCalculatorShowsItsDisplayAndEveryKeyWithoutScrolling) {
  start_signed_in();
  begin_order();
  ui().press(t("calculator.title"));
  const std::vector<std::string> keys{"calculator-display", "Limpar", "Apagar",   "Dividir", "7",
                                      "Multiplicar",        "4",      "Subtrair", "1",       "Somar",
                                      "Inverter sinal",     "0",      "Vírgula",  "Igual"};
  const auto places = [&] {
    std::vector<std::string> out;
    for (const auto& key : keys) out.push_back(described(ui().find(key)));
    return out;
  };
  const auto before = places();
  for (const auto& key : keys) {
    const auto seen = ui().find(key);
    EXPECT_TRUE(in_sight(seen, twice_the_scale)) << described(seen);
    // Still a key to aim at with the pointer.
    EXPECT_GE(seen.rect.height, 36) << key;
  }
  // What a scroll inside it would bring up is there already.
  ui().wheel("Igual", 400);
  EXPECT_EQ(places(), before);
  ui().key("9");
  ui().key("Return");
  EXPECT_EQ(ui().find("calculator-display").name, "9");
}

TEST_F(ShortWindow, LettersTypedOnTheProductsStepGoIntoItsSearchThoughReadingStartsAtTheHeading) {
  start_signed_in();
  begin_order();
  choose_payment(cash);
  next();
  // Below the order's header the search lies out of sight, so the step lands on its heading.
  ASSERT_FALSE(ui().find("page-search").focused);
  ui().type("Bule");
  const auto search = ui().find("page-search");
  EXPECT_EQ(search.value, "Bule");
  EXPECT_TRUE(search.focused);
  EXPECT_TRUE(in_sight(search, twice_the_scale)) << described(search);
}

}  // namespace
}  // namespace zr_test
