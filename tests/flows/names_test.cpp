/*
 * Checks what a screen reader is told of the controls: name, role, value, description and whether
 * they toggle. The fixture signs in first; a test then brings up a page, looks elements up by id
 * or words and compares what they report with the translated texts or with literal phrases. Tests
 * that change the language or the office's notices do so before calling start() again, so that the
 * screens come up with the change. Several tests gather names by their beginning and compare the
 * size of a set with that of the list to prove that no two are alike.
 */
#include "flows/order_form_flow.h"

#include <regex>
#include <set>

namespace zr_test {
namespace {

using testing::HasSubstr;
using testing::Not;
using zr_gui::Role;

constexpr auto mug_name = "Caneca Lisa Azul Cobalto";

class Names : public OrderFormFlow {
 protected:
  void SetUp() override { start_signed_in(); }

  std::string name_of(const zr_gui::testing::Target& target) { return ui().find(target).name; }
  /// Every name on the screen that begins so.
  std::vector<std::string> names_from(const std::string& start) {
    // Keeps the order and the repeats of what find_all gives. The tests for unique names depend on
    // the repeats, and an empty result means that no name begins so.
    std::vector<std::string> found;
    for (const auto& seen : ui().find_all(start))
      if (seen.name.starts_with(start)) found.push_back(seen.name);
    return found;
  }
};

TEST_F(Names, TheControlsOfAnOrderLineSayWhichProductTheyActOn) {
  reach_items();
  // Pairs a control's id with the full name it must report. The quantity also carries the unit
  // price, formatted by the same function as on the screen, and the discount is checked on the
  // plate's line.
  const std::pair<std::string, std::string> cases[] = {
      {control("quantity", mug), fmt::format("Quantidade, {}, {}", mug_name, zr_core::format::format_money(10))},
      {control("remove", mug), fmt::format("Remover {}", mug_name)},
      {control("more", mug), fmt::format("Aumentar quantidade, {}", mug_name)},
      {control("fewer", mug), fmt::format("Diminuir quantidade, {}", mug_name)},
      {control("discount", plate), t("orders.form.lineDiscountOf", {{"product", "Prato de Sobremesa Terracota"}})},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(name_of(id), name) << id;
  // The same kind of control on two lines must differ in name, or a listener could not tell which
  // product it changes.
  for (const char* kind : {"quantity", "remove", "more", "fewer"})
    EXPECT_NE(name_of(control(kind, mug)), name_of(control(kind, plate))) << kind;
}

// The label belongs in the name and the choice in the value, so that choosing another payment does
// not rename the list.
TEST_F(Names, APickListIsNamedByItsLabelAndReadsItsChoice) {
  begin_order();
  choose_payment(cash);
  const auto list = ui().find("payment-type");
  EXPECT_EQ(list.name, t("orders.form.paymentType"));
  EXPECT_EQ(list.value, cash);
}

TEST_F(Names, TheKeyboardReachesEveryPointOfTheSalesTrendByItsPeriodAndValue) {
  std::vector<std::string> points;
  // Stops at the first point found. After 200 tabs without one, the list stays empty and the
  // assertion below ends the test before front() is read.
  for (int tabs = 0; tabs < 200 && points.empty(); ++tabs) {
    ui().key("Tab");
    // Past the figures above the chart, each read as its label and value.
    if (const auto seen = ui().focused();
        seen && seen->role == Role::Text && seen->name.find(": ") == std::string::npos)
      points.push_back(seen->name);
  }
  ASSERT_FALSE(points.empty()) << "no point of the chart takes the focus";
  // Walks right until the first name comes round again, at most 40 steps. The loop then ends with
  // the focus on the first point, which the press of Left further down starts from.
  for (int step = 0; step < 40; ++step) {
    ui().key("Right");
    const std::string name = ui().focused()->name;
    if (name == points.front()) break;
    points.push_back(name);
  }
  EXPECT_GT(points.size(), 2u);
  // A set drops repeats, so the sizes agree only if no name occurs twice.
  EXPECT_EQ(std::set(points.begin(), points.end()).size(), points.size()) << "each point its own name";
  // The form is a period, a comma, some words and an amount in R$.
  for (const auto& name : points) EXPECT_THAT(name, testing::MatchesRegex(".+, .+ R\\$.+")) << name;
  ui().key("Left");
  EXPECT_EQ(ui().focused()->name, points.back()) << "Left from the first goes round to the last";
}

TEST_F(Names, CalculatorKeysAreReadInWords) {
  begin_order();
  ui().press(t("calculator.title"));
  for (const char* word : {"Limpar", "Apagar", "Porcentagem", "Dividir", "Multiplicar", "Subtrair", "Somar",
                           "Inverter sinal", "Vírgula", "Igual", "7"})
    EXPECT_EQ(ui().find(word).role, Role::Button) << word;
  // The sign pressed before any digit must not be kept. If it were, the two presses would cancel
  // out and the display would read 7 instead of -7.
  ui().press("Inverter sinal");
  ui().press("7");
  ui().press("Inverter sinal");
  EXPECT_EQ(name_of("calculator-display"), "-7");
}

TEST_F(Names, ANotificationsDeleteButtonNamesItsTitle) {
  ui().press(t("notifications.open"));
  const auto deletes = names_from(t("notifications.delete") + ": ");
  ASSERT_FALSE(deletes.empty()) << ui().screen_text();
  // The 2 is the length of ": ", so a longer name has some title after it.
  for (const auto& name : deletes) EXPECT_GT(name.size(), t("notifications.delete").size() + 2) << name;
  EXPECT_EQ(std::set(deletes.begin(), deletes.end()).size(), deletes.size()) << "each names its own notice";
}

TEST_F(Names, ACustomerRowReadsItsBadgesAsTheirLegendsWords) {
  ui().press(t("nav.customers"));
  search("Empório Alecrim");
  // Its badge is that of its last purchase, which the office's orders give some weeks before today: the quarter's, or
  // this month's on a month's last days.
  const std::pair<std::string, std::string> badges[] = {{t("legends.customer.quarter"), " CT"},
                                                        {t("legends.customer.month"), " P "}};
  // Takes whichever badge the customer has today, since find_all gives an empty list for the other
  // where find would throw.
  const auto badge = std::ranges::find_if(
      badges, [&](const auto& one) { return !ui().find_all("Empório Alecrim " + one.first).empty(); });
  ASSERT_NE(badge, std::end(badges)) << ui().screen_text();
  // Only the row's own name holds the customer's name and the badge's words together.
  const zr_gui::testing::Seen row = ui().find("Empório Alecrim " + badge->first);
  EXPECT_EQ(row.role, Role::TableRow);
  // The added space lets " P " match letters at the very end of the name too, where nothing would
  // follow them.
  EXPECT_THAT(row.name + " ", Not(HasSubstr(badge->second)));
}

TEST_F(Names, AProductRowWhosePriceDroppedReadsWhichPriceIsTheEarlierOne) {
  for (const auto& [language, words] : {std::pair{"pt-BR", "de R$\u00a012,00 por R$\u00a08,00"},
                                        {"en", "R$\u00a08,00, was R$\u00a012,00"},
                                        {"es", "R$\u00a08,00, antes R$\u00a012,00"}}) {
    // The preference is set before start(), and each language goes through the whole path from
    // there to the row.
    prefer([&](zr_session::Preferences& preferences) { preferences.language = language; });
    start();
    ui().press(t("nav.products"));
    search("Xícara de Cafezinho");
    const zr_gui::testing::Seen row = ui().find("Xícara de Cafezinho Mostarda " + t("legends.outlet"));
    EXPECT_EQ(row.role, Role::TableRow) << language;
    EXPECT_THAT(row.name, HasSubstr(words)) << language;
  }
}

TEST_F(Names, AProductsDetailReadsADroppedPriceWithTheWordsThatTellWhichIsEarlier) {
  constexpr auto earlier = "R$\u00a012,00";
  // What a screen reader walking the page finds named by the earlier price alone, which it cannot tell from the price.
  const std::function<int(const std::vector<zr_gui::testing::Reading>&)> alone = [&](const auto& readings) {
    int found = 0;
    // The comparison adds 1 for a name that is exactly the earlier price. A phrase that merely
    // contains it, such as "de R$ 12,00 por R$ 8,00", adds nothing.
    for (const auto& reading : readings) found += (reading.name == earlier) + alone(reading.within);
    return found;
  };
  ui().press(t("nav.products"));
  search("Xícara de Cafezinho");
  ui().press("Xícara de Cafezinho Mostarda " + t("legends.outlet"));
  // Makes the zero below mean something: the two prices are on the page, in more than one place,
  // and are read as a phrase.
  ASSERT_GT(ui().find_all("de R$\u00a012,00 por R$\u00a08,00").size(), 1u) << "the headline and the other tables";
  EXPECT_EQ(alone(ui().readings()), 0);
}

TEST_F(Names, AKpiChangeSaysItsDirectionInWordsInEachLanguage) {
  // The space after each word keeps longer words with the same beginning from being counted.
  for (const auto& [language, up, down] :
       {std::tuple{"pt-BR", "alta de ", "queda de "}, {"en", "up ", "down "}, {"es", "subida de ", "bajada de "}}) {
    prefer([&](zr_session::Preferences& preferences) { preferences.language = language; });
    start();
    // The two directions are added up, because the figures decide which of them appears; one
    // change read in words is enough for each language.
    const auto changes = names_from(up).size() + names_from(down).size();
    EXPECT_GT(changes, 0u) << up << "\n" << ui().screen_text();
  }
}

TEST_F(Names, AnExportButtonOfAnOrderWithoutANumberNamesItsCustomerAndDay) {
  ui().press(t("nav.orders"));
  // The beginning without a number picks out the orders that have none; their buttons have to be
  // told apart by customer and time instead.
  const auto unnumbered = names_from("Exportar o pedido de ");
  ASSERT_FALSE(unnumbered.empty()) << ui().screen_text();
  // The regular expressions of GoogleTest on Windows know no classes nor alternatives, so the standard library's read
  // it.
  EXPECT_TRUE(std::regex_match(unnumbered.front(),
                               std::regex("Exportar o pedido de .+ de [0-9/]+,? [0-9]+:[0-9]+ em (PDF|Excel)")))
      << unnumbered.front();
}

TEST_F(Names, NoTwoButtonsShareAName) {
  // The banner brings a close button of its own, so that the dashboard has more than one to
  // compare.
  office.announce({.title = "Feira de março", .channel = "banner"});
  start();
  // Three names of which two are alike make a set of 2 against a list of 3, and so give false.
  const auto each_once = [](const std::vector<std::string>& names) {
    return std::set<std::string>(names.begin(), names.end()).size() == names.size();
  };
  ui().press(t("nav.products"));
  const auto zooms = names_from(t("products.detail.zoom"));
  // With a single button, or none, the check for unique names would pass without proving anything.
  EXPECT_GT(zooms.size(), 1u) << ui().screen_text();
  EXPECT_TRUE(each_once(zooms)) << testing::PrintToString(zooms);
  ui().press(t("nav.dashboard"));
  // The words for closing the window serve as a beginning here, so a button whose name goes on
  // after them is gathered too.
  const auto closes = names_from(t("desktop.window.close"));
  EXPECT_GT(closes.size(), 1u) << ui().screen_text();
  EXPECT_TRUE(each_once(closes)) << testing::PrintToString(closes);
}

TEST_F(Names, ButtonsThatOpenFiltersAndTheCustomersToPickAreNotReadAsBoxesThatTurnOnAndOff) {
  for (const auto& [section, key] : {std::pair{"Ctrl+2", "customers.filters.city"},
                                     {"Ctrl+2", "customers.filters.state"},
                                     {"Ctrl+2", "customers.filters.button"},
                                     {"Ctrl+4", "orders.filters.button"}}) {
    ui().key(section);
    const auto chip = ui().find(t(key));
    EXPECT_EQ(chip.role, Role::Button) << key;
    // The role alone does not settle it: an element can be a button and still be told as one that
    // turns on and off.
    EXPECT_FALSE(chip.toggles) << key;
  }
  begin_order();
  // Goes back to the customer step of an order that has its customer, so that one of the rows
  // found is already chosen.
  ui().press(t("orders.form.steps.changeCustomer"));
  search("1001");
  const auto rows = ui().rows();
  const auto chosen =
      std::ranges::find_if(rows, [](const auto& row) { return row.name.starts_with("Empório São José"); });
  ASSERT_NE(chosen, rows.end()) << ui().screen_text();
  EXPECT_EQ(chosen->role, Role::ListItem);
  EXPECT_TRUE(chosen->checked) << "the order's customer is the chosen one";
  // Checked and toggling are separate: the row is told as chosen, but not as a box that pressing
  // would clear.
  EXPECT_FALSE(chosen->toggles);
}

// A section of the navigation takes the reader to its page: it is read as a link, with the one shown said to be the
// current section, in the side bar open and narrowed and in the drawer of a narrow window.
TEST_F(Names, TheSectionsOfTheNavigationAreReadAsLinksWithTheOneShownCurrent) {
  // The order counts: the place of a key here is the number in the element's id, so "nav.orders"
  // at index 3 is "nav-3".
  const char* keys[] = {"nav.dashboard", "nav.customers", "nav.products", "nav.orders", "nav.reports", "nav.settings"};
  // The sections are in the side bar at the first two widths; at 360 they are in the drawer, which
  // has to be opened before they can be found.
  for (const auto& [width, drawer] : {std::pair{1280.0f, false}, {900.0f, false}, {360.0f, true}}) {
    ui().resize({width, 800});
    ui().key("Ctrl+4");
    if (drawer) ui().press(t("chrome.openMenu"));
    for (int section = 0; section < 6; ++section) {
      const auto item = ui().find("nav-" + std::to_string(section));
      const std::string where = std::string(keys[section]) + " at " + std::to_string(int(width));
      EXPECT_EQ(item.role, Role::Link) << where;
      EXPECT_EQ(item.name, t(keys[section])) << where;
      EXPECT_FALSE(item.toggles) << where;
      // Ctrl+4 shows the fourth section, index 3, so that one alone is described as current and
      // the others have an empty description.
      EXPECT_EQ(item.description, section == 3 ? t("nav.current") : "") << where;
    }
    if (drawer) ui().key("Escape");
  }
}

TEST_F(Names, TheSectionsOfTheSettingsAreReadAsLinksWithTheOneShownCurrent) {
  ui().resize({1280, 800});
  ui().key("Ctrl+6");
  const char* keys[] = {"settings.sections.general", "settings.sections.language", "settings.sections.about"};
  // A section's words can also stand on the page as plain text, so those are passed over for the
  // entry that can be pressed. If there is none, the failure is recorded and find supplies
  // something to return.
  const auto entry = [&](const char* key) {
    for (const auto& seen : ui().find_all(t(key)))
      if (seen.name == t(key) && seen.role != Role::Text) return seen;
    ADD_FAILURE() << key << " is not there to press";
    return ui().find(t(key));
  };
  // Two sections are shown in turn, so the mark of the current one must move from the first entry
  // to the last. The language entry is checked both times as one not shown.
  for (const char* shown : {"settings.sections.general", "settings.sections.about"}) {
    ui().press(t(shown));
    for (const char* key : keys) {
      const auto seen = entry(key);
      const std::string where = std::string(key) + " with " + shown + " shown";
      EXPECT_EQ(seen.role, Role::Link) << where;
      EXPECT_FALSE(seen.toggles) << where;
      EXPECT_EQ(seen.description, std::string_view(key) == shown ? t("nav.current") : "") << where;
    }
  }
}

TEST_F(Names, EachTabIsToldItsPlaceInItsBarAndWhetherItIsTheOneShown) {
  // A screen reader says a tab's name and role, and neither where it stands nor that it is the one shown.
  const auto tab = [&](const std::string& name) {
    for (const auto& seen : ui().find_all(name))
      if (seen.role == Role::Tab && seen.name == name) return seen;
    ADD_FAILURE() << "no tab " << name << " in\n" << ui().screen_text();
    return zr_gui::testing::Seen{};
  };
  // Places are counted from 0 in the code and from 1 in the words: with three keys and the first
  // one shown, the descriptions are "1 de 3, selecionada", "2 de 3" and "3 de 3".
  const auto expect_bar = [&](const std::vector<std::string>& keys, std::size_t shown, const char* where) {
    for (std::size_t place = 0; place < keys.size(); ++place)
      EXPECT_EQ(tab(t(keys[place])).description,
                fmt::format("{} de {}{}", place + 1, keys.size(), place == shown ? ", selecionada" : ""))
          << where << ": " << keys[place];
  };
  expect_bar({"reports.lapsed.quarter", "reports.lapsed.semester"}, 0, "the dashboard's lapsed customers");
  ui().press(t("nav.orders"));
  expect_bar({"orders.tabOrders", "orders.tabImported", "orders.tabDrafts"}, 0, "the orders");
  ui().press(t("nav.products"));
  ui().press(t("stockAlerts.title"));
  expect_bar({"stockAlerts.all", "stockAlerts.kind.restock", "stockAlerts.kind.low", "stockAlerts.kind.sold_out",
              "stockAlerts.kind.launch", "stockAlerts.kind.outlet"},
             0, "the stock alerts");
  ui().press(t("nav.customers"));
  ui().press(t("customerForm.newCustomer"));
  expect_bar({"customerForm.tabData", "customerForm.tabAddresses", "customerForm.tabContacts"}, 0, "a new customer");
  ui().press(t("nav.customers"));
  search("1001");
  ui().press("#1001");
  const std::vector<std::string> detail{"customers.detail.tabs.data", "customers.detail.tabs.addresses",
                                        "customers.detail.tabs.contacts", "customers.detail.tabs.bills",
                                        "customers.detail.tabs.purchases"};
  expect_bar(detail, 0, "a customer");
  // Chosen by the arrows, the next is shown and told so as the focus comes to it; End and Home go to the ends.
  ui().press(t(detail[0]));
  // Each key starts from the tab that the one before it left: Right goes from 0 to 1, End to 4,
  // Home to 0, and Left from there goes round to 4.
  for (const auto& [key, shown] : {std::pair{"Right", 1u}, {"End", 4u}, {"Home", 0u}, {"Left", 4u}}) {
    ui().key(key);
    ASSERT_TRUE(ui().focused());
    EXPECT_EQ(ui().focused()->name, t(detail[shown])) << key;
    expect_bar(detail, shown, key);
  }
  // A begun order already has its customer, so the form stands on the terms, index 1, with the
  // customer step before it.
  begin_order();
  expect_bar({"orders.form.steps.customer", "orders.form.steps.terms", "orders.form.steps.products",
              "orders.form.steps.items", "orders.form.steps.review"},
             1, "the order's steps, its customer chosen");
}

// Going back over an order's steps by keys, the one that the form is on is met too, told as the one shown: it was
// passed by, since pressing it leads nowhere, and the user heard only the others.
TEST_F(Names, ShiftTabFromAnOrderStepMeetsTheStepItIsOnToldAsTheOneShown) {
  // Goes back 30 times and notes the name and description of each tab that takes the focus. Other
  // elements are passed over, and a tab met twice is noted twice.
  const auto steps_met = [&] {
    std::vector<std::pair<std::string, std::string>> met;
    for (int presses = 0; presses < 30; ++presses) {
      ui().key("Shift+Tab");
      if (const auto now = ui().focused(); now && now->role == Role::Tab) met.emplace_back(now->name, now->description);
    }
    return met;
  };
  using Met = std::pair<std::string, std::string>;
  begin_order();
  // Only the step shown and the one before it are required; further tabs or repeats in the list do
  // no harm.
  EXPECT_THAT(steps_met(), testing::IsSupersetOf({Met{t("orders.form.steps.terms"), "2 de 5, selecionada"},
                                                  Met{t("orders.form.steps.customer"), "1 de 5"}}));
  // Leads from the terms to the review: one step on are the products, where three mugs are taken,
  // then the items, then the review as the fifth.
  choose_payment(cash);
  next();
  take(mug, "3");
  next();
  next();
  EXPECT_THAT(steps_met(), testing::IsSupersetOf({Met{t("orders.form.steps.review"), "5 de 5, selecionada"},
                                                  Met{t("orders.form.steps.items"), "4 de 5"}}));
  // It stays where it is: Enter on it takes the form nowhere.
  ui().key("Return");
  EXPECT_TRUE(ui().shows(t("orders.review.confirm")));
}

}  // namespace
}  // namespace zr_test
