#include <regex>

#include <nlohmann/json.hpp>

#include "flows/flow.h"
#include "zr_core/dates.h"
#include "zr_desktop/screens/shared/customers/legends.h"
#include "zr_desktop/screens/shared/customers/texts.h"
#include "zr_store/queries.h"
#include "zr_store/sync_state.h"
#include "zr_ui/palette.h"

namespace zr_test {
namespace {

namespace customers = zr_desktop::screens::customers;
using zr_base::Json;

// The two customers that open_customer can open; their codes are 1001 and 1002.
constexpr auto jose = "Empório São José";
constexpr auto acucena = "Casa Açucena";

class Customers : public Flow {
 protected:
  void open_list() {
    start_signed_in();
    ui().press(t("nav.customers"));
  }

  // Finds the customer by name and presses the code, which is unique on the screen. Any name other
  // than the first leads to #1002, so a third customer needs a case of its own here. The
  // string_view compares the text and not the pointers.
  void open_customer(const char* name) {
    search(name);
    ui().press(name == std::string_view(jose) ? "#1001" : "#1002");
  }

  void open_tab(const std::string& tab) { ui().press(t("customers.detail.tabs." + tab)); }
  void close_dialog() { ui().press(t("desktop.window.close")); }
  // The newest request to that procedure. There must have been at least one since the record was
  // last cleared.
  Json last_input(const char* procedure) { return *office.received(procedure).back().input; }
};

TEST_F(Customers, ALegendBadgeTellsItsKindBelowItAndLeavesTheRowAboveInSight) {
  open_list();
  std::vector<zr_gui::testing::Seen> badges;
  // Which kind of badge is on the screen depends on the customers at hand, so the first kind that
  // is found serves.
  for (const char* kind : {"today", "month", "quarter", "semester", "year", "none"})
    if (badges = ui().find_all(t(std::string("legends.customer.") + kind)); !badges.empty()) break;
  ASSERT_FALSE(badges.empty());
  const zr_gui::Rect badge = badges.front().rect;
  // Beside the badge the row is shaded as it is over the badge, without the tip.
  const auto band = [&](float top) {
    std::vector<std::uint32_t> shown;
    for (float y = top; y < top + 24; y += 2)
      for (float x = badge.center().x - 30; x < badge.center().x + 30; x += 2) shown.push_back(ui().pixel({x, y}));
    return shown;
  };
  // The upper strip ends 14 above the badge and the lower one begins 12 below it, so neither takes
  // in the badge itself.
  const float above = badge.y - 38, below = badge.bottom() + 12;
  ui().hover_at({badge.x - 3, badge.center().y});
  ui().paint();
  const auto above_before = band(above), below_before = band(below);
  ui().hover_at(badge.center());
  ui().paint();
  EXPECT_NE(band(below), below_before) << "no tip below the badge";
  EXPECT_EQ(band(above), above_before) << "the tip lies over the row above";
}

TEST_F(Customers, OfflineTheCountSaysThatItCountsOnlyTheActiveCustomers) {
  // The office lists the inactive customers too, and this computer searches only the active ones.
  open_list();
  // The first customer is active and counts as 1 both ways. The second is inactive: the office
  // finds 1 and the store 0.
  for (const auto& [name, online, offline] : {std::tuple{jose, 1, 1}, {"Bazar Guanabara", 1, 0}}) {
    search(name);
    // The line breaks on both sides make the count a whole line, so that 1 is not found inside 21.
    EXPECT_SHOWS("\n" + t.plural("customers.count", online) + "\n") << name;
    // The failure must last, as a single one would be used up by the first request; heal ends it
    // before the next customer.
    office.fail("customers.list", 503, always);
    ui().key("F5");
    EXPECT_SHOWS("\n" + t.plural("customers.countActive", offline) + "\n") << name;
    office.heal();
  }
}

TEST_F(Customers, QuickKeysSendOneSearchThatSaysWhatItMatched) {
  open_list();
  EXPECT_SHOWS("Cantina Nonna Amélia Ltda");
  EXPECT_SHOWS(t("customerProposals.refusal.refused_by_office") + " A inscrição estadual está suspensa.");

  office.forget_received();
  ui().press("page-search");
  // Three bursts with 100 ms between them. Each comes before the search is sent, so the pauses
  // must not send c or cam on their own.
  for (const char* keys : {"c", "am", "pinas"}) {
    ui().type(keys);
    ui().advance(100ms);
  }
  // By now 400 ms have gone by since the last key, and the whole word has been sent once.
  ui().advance(300ms);
  ASSERT_EQ(office.received("customers.list").size(), 1u);
  EXPECT_EQ(last_input("customers.list")["search"], "campinas");
  // The section lists customers that cannot be sold to as well, unlike the picker of a new order.
  EXPECT_EQ(last_input("customers.list")["sellableOnly"], false);
  EXPECT_SHOWS(t("customers.searchedBy.city"));

  search("nobody at all");
  ui().press(t("customers.filters.clearAll"));
  EXPECT_EQ(ui().find("page-search").value, "");
  EXPECT_TRUE(ui().find("page-search").focused) << "The search, emptied, is where the user goes on";
  // An emptied search is left out of the request, and not sent as an empty text.
  EXPECT_FALSE(last_input("customers.list").contains("search"));
}

TEST_F(Customers, TheRegistrationsInProgressGoWhileASearchOrAPlaceNarrowsTheListAndTheFieldKeepsItsTyping) {
  constexpr auto in_progress = "Cantina Nonna Amélia Ltda";
  open_list();
  EXPECT_SHOWS(in_progress);
  ui().press("page-search");
  ui().type("campinas");
  // Two steps to the left put the caret between campin and as, so the x typed below gives
  // campinxas only if the caret is still there.
  ui().key("Left");
  ui().key("Left");
  // Long enough for the search to be sent and answered, at which the block above the field goes
  // away.
  ui().advance(400ms);
  EXPECT_NOT_SHOWS(in_progress) << "a search is applied";
  EXPECT_SHOWS(t("customers.searchedBy.city"));
  ASSERT_TRUE(ui().find("page-search").focused) << "the field lost the focus as the block above it went";
  ui().type("x");
  EXPECT_EQ(ui().find("page-search").value, "campinxas") << "the caret did not stay where it was";

  ui().key("Ctrl+A");
  ui().key("Backspace");
  ui().advance(400ms);
  EXPECT_SHOWS(in_progress) << "nothing narrows the list any more";
  EXPECT_TRUE(ui().find("page-search").focused);

  ui().press(t("customers.filters.city"));
  ui().fill("places-search", "sao");
  ui().press("São Paulo · SP");
  close_dialog();
  EXPECT_NOT_SHOWS(in_progress) << "a city is chosen";
  // Goes to another section and back, since the filter must outlive the visit and keep the
  // registrations hidden.
  ui().press(t("nav.products"));
  ui().press(t("nav.customers"));
  EXPECT_NOT_SHOWS(in_progress) << "back in the section, the city still narrows the list";
}

TEST_F(Customers, OneFoundIsCountedInTheSingularInEveryLanguage) {
  for (const auto* language : {"pt-BR", "en", "es"}) {
    prefer([&](auto& preferences) { preferences.language = language; });
    open_list();
    search(jose);
    EXPECT_SHOWS("\n" + t.plural("customers.count", 1) + "\n") << language;
    // Comparing the screen with the translation would pass even if the translation were wrong, so
    // its number and its difference from the plural are checked too.
    EXPECT_THAT(t.plural("customers.count", 1), testing::StartsWith("1 ")) << language;
    EXPECT_NE(t.plural("customers.count", 1), t.plural("customers.count", 2)) << language;
  }
}

TEST_F(Customers, ANarrowWindowShowsACustomersNameWhole) {
  constexpr auto longer = "Empório São José Presentes Finos";
  // Renamed before the list is opened, so the first answer already has the long name.
  office.rename_customer(zr_test::seeded::customer_jose, longer, "José da Silva Presentes Ltda");
  open_list();
  // Tall enough to show the row under the registrations in progress.
  ui().resize({360, 1200});
  search("Presentes Finos");
  // With the name missing there would be no cut text either. This makes sure that it is there, as
  // a text, before the next line counts for anything.
  ASSERT_EQ(ui().find(longer).role, zr_gui::Role::Text);
  EXPECT_THAT(ui().cut_texts(), testing::IsEmpty());
}

TEST_F(Customers, ScrollingLoadsTheNextPageAndComingBackKeepsThePlace) {
  open_list();
  ui().wheel("customers-list", 3000);
  // The offset of 50 is the second page: the first holds 50 customers.
  EXPECT_EQ(last_input("customers.list")["offset"], 50);
  // The screen's text after scrolling is compared with the one after coming back, so both the
  // loaded pages and the position have to be kept.
  const std::string before = ui().screen_text();
  ui().press_at({700, 400});
  EXPECT_SHOWS(t("customers.detail.identification"));
  ui().press("back");
  EXPECT_EQ(ui().screen_text(), before);
}

TEST_F(Customers, ByNameTheStoreListsTheCustomersInTheOfficesOrder) {
  // The office sorts by the trade name and the company name together, folded: a trade name that begins another
  // goes after it when its company name does.
  office.rename_customer(1001, "Armazém Aconchego", "Zélia Comércio Ltda");
  office.rename_customer(1002, "Armazém Aconchego Brandão", "Brandão & Filhos Ltda");
  open_list();
  const auto codes = [&] {
    std::vector<std::string> shown;
    const std::string screen = ui().screen_text();
    // Keeps just the two renamed customers, whatever else the list shows, in the order in which
    // they stand.
    const std::regex code("#(100[12])\n");
    for (auto found = std::sregex_iterator(screen.begin(), screen.end(), code); found != std::sregex_iterator();
         ++found)
      shown.push_back((*found)[1]);
    return shown;
  };
  search("aconchego");
  const std::vector<std::string> online = codes();
  // Fixes the office's own order first, so that the store is then compared with something known
  // and not with itself.
  EXPECT_EQ(online, (std::vector<std::string>{"1002", "1001"}));
  office.fail("customers.list", 503, always);
  ui().key("F5");
  EXPECT_EQ(codes(), online);
  search("");
  // Without a search the store takes another way to its rows, and the order must be the same
  // there.
  EXPECT_THAT(codes(), testing::ElementsAre("1002", "1001"));
}

TEST_F(Customers, AnUnavailableServerLeavesTheListAndThePlacesToTheStore) {
  start_signed_in();
  // Once the first pass is told, what the searches hold is made of the store as the pass left it.
  EXPECT_EQ(user_store()->database.run(zr_store::queries::holds_customers), true);
  EXPECT_EQ(user_store()->database.run(zr_store::queries::holds_products), true);
  office.go_down();
  ui().press(t("nav.customers"));
  // The store, like the office, finds the name without its accent and cedilla.
  search("acucena");
  EXPECT_SHOWS(acucena);
  ui().press(t("customers.filters.state"));
  // The places to filter by come from the store as well, not only the rows.
  EXPECT_SHOWS("São Paulo · SP");
}

/// The open list, answered by the store, shows what each later pass wrote once it is asked again, whether the office
/// renamed a customer or a pull's answer, by name or by position, renamed one and removed another.
TEST_F(Customers, TheOpenListAnsweredByTheStoreShowsWhatEachLaterPassWrote) {
  open_list();
  office.fail("customers.list", 503, always);
  search("acucena");
  EXPECT_SHOWS(acucena);
  office.rename_customer(1002, "Casa Renomeada", "Renomeada Comércio Ltda");
  // Moves the clock far enough for the next pass to run and write the new name into the store.
  ui().advance(600s);
  ui().key("F5");
  EXPECT_NOT_SHOWS(acucena);
  search("renomeada");
  EXPECT_SHOWS("Casa Renomeada");
  // Emptying the field first makes the same words a new search, so the old name is asked for
  // again.
  search("");
  search("acucena");
  EXPECT_NOT_SHOWS(acucena);

  // Two rounds, one for each form of a pull's answer. Each removes another customer, since the one
  // removed in the first round is no longer there for the second.
  const struct {
    bool by_position;
    const char* name;
    const char* removed;
    const char* removed_search;
  } answers[] = {{false, "Casa Outra Vez", "1001", "jose"}, {true, "Casa Terceira Vez", "1070", "aconchego"}};
  for (const auto& [by_position, name, removed, removed_search] : answers) {
    SCOPED_TRACE(name);
    // The answer has to carry the scope that the store holds for this resource, so it is read anew
    // in each round and not written down here.
    const auto scope = user_store()->database.run(zr_store::sync_state::read, "customers").value().scope.value();
    // Doubled braces stand for single ones in the format, and {0} puts the same name into both the
    // trade name and the company name.
    const auto record = fmt::format(R"({{"id":"customer-1002","codigoCliente":1002,"tipo":"PJ","nome":"{0}",)"
                                    R"("razao":"{0} Ltda"}})",
                                    name);
    // The two texts hold the same things: the cursor c2, one changed record, one removed id and
    // the scope. In the first form their place tells which is which, in the second their name.
    office.answer({"orders.syncPull", "customers"},
                  by_position
                      ? fmt::format(R"([[["customers","c2",[{}],["customer-{}"],"{}"]],"2024-05-10T12:00:00.000Z"])",
                                    record, removed, scope)
                      : fmt::format(R"({{"deltas":[{{"resource":"customers","cursor":"c2","scope":"{}","records":[{}],)"
                                    R"("deleted":["customer-{}"]}}],"serverTime":"2024-05-10T12:00:00.000Z"}})",
                                    scope, record, removed));
    // Seen before the pass, the customer is known to have been there, so its absence afterwards is
    // the pass's doing.
    search(removed_search);
    EXPECT_SHOWS(fmt::format("#{}", removed));
    ui().advance(600s);
    ui().key("F5");
    EXPECT_NOT_SHOWS(fmt::format("#{}", removed));
    search(name);
    EXPECT_SHOWS(name);
  }
}

TEST_F(Customers, AFailingServerIsNotStoodInForAndLeavesNoOldRows) {
  start_signed_in();
  // A 500 means that the office was reached and failed. The store is not asked in that case, as
  // the last line of the test shows for the places.
  office.fail("customers.places", 500);
  ui().press(t("nav.customers"));
  search("acucena");
  office.fail("customers.list", 500);
  // The rows of the search before must go with the failed one, or they would seem to answer the
  // new words.
  search("jose");
  EXPECT_SHOWS(t("login.errors.server"));
  EXPECT_NOT_SHOWS(acucena);

  // The failure was for one request, so asking again succeeds.
  ui().press(t("globalError.retry"));
  EXPECT_SHOWS(jose);
  ui().press(t("customers.filters.state"));
  EXPECT_NOT_SHOWS("São Paulo · SP");
}

TEST_F(Customers, ChoosingAStatePrunesTheCitiesOfOthers) {
  open_list();
  ui().press(t("customers.filters.city"));
  // The typed words differ from the names in accents and in capitals, and each press adds a city
  // to those chosen.
  for (const auto& [typed, city] : {std::pair{"sao", "São Paulo · SP"}, {"NITEROI", "Niterói · RJ"}}) {
    ui().fill("places-search", typed);
    ui().press(city);
  }
  EXPECT_EQ(last_input("customers.list")["filters"]["cities"].size(), 2u);
  close_dialog();

  ui().press(t("customers.filters.state"));
  ui().fill("places-search", "rio de j");
  ui().press("Rio de Janeiro · RJ");
  const Json filters = last_input("customers.list")["filters"];
  EXPECT_EQ(filters["states"], Json::array({"RJ"}));
  // Of São Paulo in SP and Niterói in RJ only the second is left once RJ is chosen. A city is sent
  // with its state and a bar in front, by which the two can be told apart.
  ASSERT_EQ(filters["cities"].size(), 1u);
  EXPECT_THAT(filters["cities"][0].get<std::string>(), testing::StartsWith("RJ|"));
}

TEST_F(Customers, TheFilterSheetCountsItsDraftAndOnlyApplyPutsItInForce) {
  open_list();
  // Opens the sheet and makes one choice without applying it. The answer is set between the two
  // presses so that the count which the choice asks for receives it.
  const auto choose_overdue = [&] {
    ui().press(t("customers.filters.button"));
    office.answer("customers.list", R"({"items":[],"total":7,"limit":1,"offset":0})");
    ui().press(t("customers.filters.billsOverdue"));
  };
  choose_overdue();
  // The draft needs only the total, so a single row is asked for.
  EXPECT_EQ(last_input("customers.list")["limit"], 1);
  close_dialog();
  // Closing the sheet drops the draft: the button shows no filter in force.
  EXPECT_NOT_SHOWS(t("customers.filters.button") + " (1)");

  choose_overdue();
  EXPECT_EQ(ui().find(t.plural("customers.filters.apply", 7)).rect.height, 40) << "The customers' sheet's own height";
  ui().press(t.plural("customers.filters.apply", 7));
  // Applying sends the real request, with the full page of 50 and the filter in it.
  EXPECT_EQ(last_input("customers.list")["limit"], 50);
  EXPECT_EQ(last_input("customers.list")["filters"]["bills"], Json::array({"overdue"}));
  EXPECT_SHOWS(t("customers.filters.button") + " (1)");
}

TEST_F(Customers, OneCustomersLateAnswersNeverShowUnderAnother) {
  // The request to hold back, and the tab that sends it. A null tab means the detail page itself.
  const std::pair<const char*, const char*> cases[] = {
      {"customers.get", nullptr}, {"customers.receivables", "bills"}, {"orders.customerRows", "purchases"}};
  for (const auto& [procedure, tab] : cases) {
    SCOPED_TRACE(procedure);
    // Waits for the code to appear before pressing it, because later in the test the screen no
    // longer settles by itself.
    const auto visit = [&](const char* code) {
      ui().wait_for(code);
      ui().press(code);
      if (!tab) return;
      ui().wait_for(t("customers.detail.identification"));
      open_tab(tab);
    };
    open_list();
    // Both customers are put into one answer, so the test can go from one to the other without a
    // new search.
    office.answer("customers.list", R"({"total":2,"limit":50,"offset":0,"items":[
      {"sankhyaCustomerCode":1001,"companyName":"A","type":"J","isActive":true,"activity":{"openBills":0,"openBillsTotal":0,"overdueBills":0,"overdueBillsTotal":0}},
      {"sankhyaCustomerCode":1002,"companyName":"B","type":"J","isActive":true,"activity":{"openBills":0,"openBillsTotal":0,"overdueBills":0,"overdueBillsTotal":0}}]})");
    search("both");
    visit("#1002");
    // How the second customer looks when nothing is late, to compare with below.
    const std::string second = ui().screen_text();
    ui().press("back");

    office.forget_received();
    // Two requests are held, one for each customer, so the test decides the order of their
    // answers.
    office.hold(procedure, 2);
    ui().auto_settle = false;
    visit("#1001");
    office.wait_for(procedure);
    ui().press("back");
    visit("#1002");
    office.wait_for(procedure, 2);
    // The second customer's answer is let go first and the first customer's after it. That is the
    // order in which a late answer could overwrite the page in sight.
    office.release_newest(procedure);
    ui().wait_until([&] { return ui().screen_text() == second; });
    office.release();
    ui().settle();
    EXPECT_EQ(ui().screen_text(), second);
  }
}

TEST_F(Customers, TheDetailOffersARetryOnlyWhenTheServerWasOutOfReach) {
  open_list();
  office.fail("customers.get", 503);
  open_customer(jose);
  // Until the answer comes, what is known is still that the server was out of reach.
  while_held("customers.get", [&] { ui().press(t("globalError.retry")); });
  EXPECT_SHOWS(t("login.errors.offline"));
  // The button keeps the focus while the answer is awaited, so someone using the keyboard does not
  // lose the place.
  EXPECT_TRUE(ui().find(t("globalError.retry")).focused);
  release_and_settle();
  EXPECT_SHOWS("11.222.333/0001-81");

  ui().press("back");
  // An answer that there is no such customer is final, so the page says so in other words than
  // those for an office out of reach.
  office.answer_error("customers.get", "NOT_FOUND");
  ui().press("#1001");
  EXPECT_SHOWS(t("customers.detail.notFound"));
}

TEST_F(Customers, TheDetailNamesTheCompanyUnderATradeNameEvenWhereTheyAreTheSame) {
  // In the first row both names are the same and the company is still told under the title. In the
  // second the trade name is blank: the company's name becomes the title and is not repeated.
  for (const auto& [trade, company, both_lines] :
       {std::tuple{"Casa Açucena", "Casa Açucena", true}, {"   ", "Açucena Utilidades Domésticas Ltda", false}}) {
    office.rename_customer(1002, trade, company);
    open_list();
    search("acucena");
    ui().press("#1002");
    ui().wait_for(t("customers.detail.identification"));
    // The back link, the title and the line under it.
    const std::string both = t("nav.customers") + "\n" + company + "\n" + company + "\n";
    EXPECT_EQ(ui().screen_text().find(both) != std::string::npos, both_lines) << ui().screen_text();
  }
}

// Day, month and year in every language, as the office's papers write them.
TEST_F(Customers, BillsStandAgainstTheServersTodayAndGiveTheirDatesDayFirst) {
  // Fixes the office's day, which the bills are measured against. From 10 May, the 9th is one day
  // overdue, the 10th is due today, the 17th is due in 7 days and still soon, and the 18th, in 8
  // days, is simply due.
  office.reset({.today = "2024-05-10"});
  for (const char* language : {"pt-BR", "en", "es"}) {
    prefer([&](auto& preferences) { preferences.language = language; });
    open_list();
    open_customer(jose);
    open_tab("bills");
    const auto bills = [](const char* key) { return std::string("customers.detail.bills.") + key; };
    const std::string expected[] = {"09/05/2024", t(bills("legend.overdue")), t.plural(bills("overdueDays"), 1),
                                    "10/05/2024", t(bills("legend.dueSoon")), t(bills("dueToday")),
                                    "17/05/2024", t(bills("legend.dueSoon")), t.plural(bills("dueIn"), 7),
                                    "18/05/2024", t(bills("legend.due")),     t.plural(bills("dueIn"), 8)};
    const std::string shown = ui().screen_text();
    std::size_t place = 0;
    for (const std::string& line : expected) {
      // Each line is sought from where the last was found, so the order counts too. The search may
      // begin on the line break that ended the last one, which lets neighbouring lines match.
      place = shown.find("\n" + line + "\n", place);
      ASSERT_NE(place, std::string::npos) << line << " in " << language << "\n" << shown;
    }
  }
}

// A customer's page and its bills write their dates day first in every language (the test above); the orders, also
// those on a customer's purchases tab, in the user's language.
// Each bill and each of the totals above them is a stop of its own, read with its labels.
TEST_F(Customers, TabReachesEachBillAndTheTotalsAboveThem) {
  open_list();
  open_customer(jose);
  open_tab("bills");
  std::vector<std::pair<zr_gui::Role, std::string>> reached;
  // More presses than the page is expected to need; going round twice does no harm, as the checks
  // ask only whether a stop was reached.
  for (int presses = 0; presses < 40; ++presses) {
    ui().key("Tab");
    if (const auto now = ui().focused()) reached.emplace_back(now->role, now->name);
  }
  const auto totals = [&](const char* title) {
    return testing::Pair(zr_gui::Role::Text, testing::StartsWith(t(std::string("customers.detail.bills.") + title)));
  };
  EXPECT_THAT(reached, testing::IsSupersetOf({totals("open"), totals("overdue"), totals("dueSoon")}));
  // A row is read with the headers of its columns, which the bridge to a screen reader puts together.
  EXPECT_THAT(reached, testing::Contains(testing::Pair(zr_gui::Role::TableRow, testing::_)));
}

TEST_F(Customers, EveryOrdersDateOfALanguageIsWrittenInItsOneStyle) {
  // Takes numeric dates with a year of four digits. The character in front is part of the match,
  // so that a piece of a longer number is not taken for a date, and is cut off again below.
  const std::regex numeric_date("(^|[^\\d/])(\\d{1,2})/(\\d{1,2})/(\\d{4})(?![\\d/])");
  for (const char* language : {"pt-BR", "en", "es"}) {
    prefer([&](auto& preferences) { preferences.language = language; });
    open_list();
    open_customer(jose);
    open_tab("purchases");
    const std::string purchases = ui().screen_text();
    ui().key("Ctrl+4");
    const std::string orders = ui().screen_text();
    ui().key("Ctrl+N");
    const std::string new_order = ui().screen_text();

    for (const auto& [where, seen] :
         {std::pair{"purchases", purchases}, {"orders", orders}, {"new order", new_order}}) {
      std::size_t dates = 0;
      for (auto found = std::sregex_iterator(seen.begin(), seen.end(), numeric_date); found != std::sregex_iterator();
           ++found, ++dates) {
        const std::string shown = found->str().substr((*found)[1].length());
        const int first = std::stoi((*found)[2]), second = std::stoi((*found)[3]), year = std::stoi((*found)[4]);
        // The same digits mean different days: 05/10 is 10 May in English and 5 October in the
        // other two languages.
        const bool month_first = language == std::string_view("en");
        const zr_core::Date date{std::chrono::year(year), std::chrono::month(month_first ? first : second),
                                 std::chrono::day(month_first ? second : first)};
        // Reads the date by the language's order and writes it out again. A wrong order shows
        // where the day is above 12, as month 17 does not exist, and a missing zero shows as a
        // different text.
        EXPECT_TRUE(date.ok() && zr_core::dates::format_date(date, t.language()) == shown)
            << shown << " in " << language << " on " << where;
      }
      // Without a least number of dates, a screen that shows none would pass.
      EXPECT_GT(dates, 5u) << language << " on " << where;
    }
  }
}

TEST_F(Customers, AFieldsMenuCutsCopiesAndPastesInTheUsersLanguageAndTheme) {
  for (const auto& [language, palette, theme] :
       {std::tuple{"en", zr_ui::Palette::Dark, zr_session::ThemePreference::Dark},
        {"pt-BR", zr_ui::Palette::Light, zr_session::ThemePreference::Light}}) {
    prefer([&](auto& preferences) {
      preferences.language = language;
      preferences.theme = theme;
    });
    open_list();
    // Gives the toolkit's own translation as a person reads it: without the mark of the shortcut
    // letter, and without the keys that follow a tab.
    const auto words = [&](const char* text) {
      std::string shown = ui().toolkit_text("QLineEdit", text);
      std::erase(shown, '&');
      return shown.substr(0, shown.find('\t'));
    };
    ui().fill("page-search", "Empório");
    const auto menu = ui().open_context_menu("page-search");
    std::vector<std::string> items;
    for (const auto& item : menu.items) items.push_back(item.text);
    // The menu holds these four items and no others, in this order.
    EXPECT_THAT(items, testing::ElementsAre(words("Cu&t"), words("&Copy"), words("&Paste"), words("Select All")))
        << language;
    // The expected colours are resolved through the theme itself, so a change to the palette needs
    // no change here.
    const auto colours = zr_ui::theme_of(palette);
    EXPECT_EQ(menu.background, colours.colors[colours.background.value]) << language;
    EXPECT_EQ(menu.ink, colours.colors[colours.text.value]) << language;
    // A greyed item is drawn once, with no light copy under it.
    EXPECT_EQ(menu.etch, colours.colors[colours.background.value]) << language;

    // The three choices follow on one another: what is cut must have been selected, and what is
    // pasted must have been cut.
    ui().choose(words("Select All"));
    ui().open_context_menu("page-search");
    ui().choose(words("Cu&t"));
    EXPECT_EQ(ui().clipboard(), "Empório");
    EXPECT_EQ(ui().find("page-search").value, "");
    ui().open_context_menu("page-search");
    ui().choose(words("&Paste"));
    EXPECT_EQ(ui().find("page-search").value, "Empório");
  }
}

TEST_F(Customers, TheOfficesWordsStandAsItWroteThemInEveryLanguage) {
  const std::string reason = "A inscrição estadual está suspensa.";
  for (const char* language : {"en", "es"}) {
    prefer([&](auto& preferences) { preferences.language = language; });
    open_list();
    // The words before the reason are translated, and the reason stays in Portuguese as the office
    // sent it.
    EXPECT_SHOWS(t("customerProposals.refusal.refused_by_office") + " " + reason);
  }
}

TEST_F(Customers, BillsAreFilteredByTheServerAndAFailedChangeLeavesNoOldOnes) {
  open_list();
  open_customer(jose);
  open_tab("bills");
  ui().press(t("orders.filters.button"));
  ui().press(t("customers.detail.bills.states.overdue"));
  // Set after the choice and before it is applied, so the failure meets the request with the new
  // filter.
  office.fail("customers.receivables", 500);
  EXPECT_EQ(ui().find(t.plural("customers.detail.bills.filters.apply", 1)).rect.height, 48);
  ui().press(t.plural("customers.detail.bills.filters.apply", 1));
  EXPECT_EQ(last_input("customers.receivables")["filters"]["states"], Json::array({"overdue"}));
  // The bill due today belongs to the answer before the filter changed, so it must not stay on the
  // screen under the new one.
  EXPECT_NOT_SHOWS(t("customers.detail.bills.dueToday"));

  ui().press(t("globalError.retry"));
  // After the retry the overdue bill is there and the one due today is not, so the filter survived
  // the failure.
  EXPECT_SHOWS(t.plural("customers.detail.bills.overdueDays", 1));
  EXPECT_NOT_SHOWS(t("customers.detail.bills.dueToday"));
}

TEST_F(Customers, BillsStayWhenTheSameQuestionFailsAgain) {
  open_list();
  open_customer(jose);
  open_tab("bills");
  EXPECT_SHOWS(t("customers.detail.bills.dueToday"));

  ui().press(t("orders.filters.button"));
  office.fail("customers.receivables", 503);
  // Nothing was changed in the sheet, so the same question is asked again. The bills in sight are
  // still an answer to it and are kept, unlike after a change of filter.
  ui().press(t.plural("customers.detail.bills.filters.apply", 4));
  EXPECT_EQ(office.received("customers.receivables").size(), 3u);
  EXPECT_SHOWS(t("customers.detail.bills.dueToday"));
  EXPECT_NOT_SHOWS(t("login.errors.offline"));
  // They are told to be those of the last answer, and the sheet does not count none of them.
  EXPECT_SHOWS(t("customers.detail.bills.notRefreshed"));
  office.go_down();
  ui().press(t("orders.filters.button"));
  // With the office down the count is not known, and the sheet says that instead of offering 0
  // bills.
  EXPECT_SHOWS(t("customers.detail.bills.filters.applyPending"));
  EXPECT_NOT_SHOWS(t.plural("customers.detail.bills.filters.apply", 0));
  ui().key("Escape");

  // F5 asks again for the bills in sight, and not for the list behind them.
  office.come_back();
  office.forget_received();
  ui().key("F5");
  EXPECT_THAT(office.received("customers.receivables"), testing::SizeIs(1));
  EXPECT_THAT(office.received("customers.list"), testing::IsEmpty());
  EXPECT_NOT_SHOWS(t("customers.detail.bills.notRefreshed"));

  // Told where it moves none of the rows that the pointer may be on.
  for (const float width : {1280.0f, 360.0f}) {
    ui().resize({width, 820});
    office.go_down();
    EXPECT_THAT(moved_by([&] { ui().key("F5"); }), testing::IsEmpty()) << width;
    EXPECT_SHOWS(t("customers.detail.bills.notRefreshed"));
    office.come_back();
    ui().key("F5");
  }
}

TEST_F(Customers, PurchasesAreSearchedAndOpenInTheOrdersSection) {
  open_list();
  open_customer(jose);
  open_tab("purchases");
  const std::string number = t("orders.listNumber", {{"number", 9001}});
  EXPECT_SHOWS(number);

  office.fail("orders.customerRows", 500);
  // The search is a new question, so its failure takes the old rows away even though one of them
  // would match.
  search("9001");
  EXPECT_NOT_SHOWS(number);
  ui().press(t("globalError.retry"));
  EXPECT_SHOWS(t.plural("customers.detail.purchases.count", 1));

  ui().press(number);
  EXPECT_EQ(last_input("orders.get")["id"], seeded::invoiced_order);

  // Back leads to the customer's purchases that the order was opened from.
  ui().press("back");
  EXPECT_SHOWS(jose);
  EXPECT_TRUE(ui().find(t("customers.detail.tabs.purchases")).checked);
  EXPECT_SHOWS(number);

  // And so does Escape.
  ui().press(number);
  ui().key("Escape");
  EXPECT_SHOWS(jose);
  EXPECT_TRUE(ui().find(t("customers.detail.tabs.purchases")).checked);
  EXPECT_SHOWS(number);
}

TEST_F(Customers, ThePurchasesMoreButtonGroupsItsCountsAsEveryOtherCount) {
  open_list();
  open_customer(jose);
  // A single row with a total of 1171 is enough to bring up the button, and only a number above
  // 999 shows whether the thousands are grouped.
  office.answer("orders.customerRows", R"({"items":[{"key":"o-1","kind":"sale","status":"invoiced","total":10,
      "createdAt":"2026-12-01T10:00:00.000Z","sankhyaOrderNumber":"9001"}],"total":1171,"all":1171})");
  open_tab("purchases");
  EXPECT_SHOWS(t("orders.showMore", {{"shown", "1"}, {"total", "1.171"}}));
}

TEST_F(Customers, ThePickerPagesThroughSellableCustomersAndAnyEditOfTheSearchAsksAgain) {
  start_signed_in();
  ui().press(t("nav.orders"));
  office.fail("customers.list", 500);
  ui().press(t("orders.newOrder"));
  EXPECT_SHOWS(t("login.errors.server"));

  // A blank is enough of an edit to ask again after the failure, and since it narrows nothing,
  // there are enough customers for a second page.
  search(" ");
  ui().press(t("orders.form.loadMore"));
  EXPECT_EQ(last_input("customers.list")["offset"], 50);
  // An order can only be made for customers that can be sold to, so both the list and the places
  // to filter by are limited to them.
  EXPECT_EQ(last_input("customers.list")["sellableOnly"], true);
  EXPECT_EQ(last_input("customers.places")["sellableOnly"], true);
  EXPECT_SHOWS(acucena);
}

TEST(CustomerTexts, ARefusalIsToldByItsCodeItsReasonOrBoth) {
  const zr_desktop::i18n::Translations t(zr_core::Language::En);
  using Text = std::optional<std::string>;
  // The code, the reason and the text expected. A reason of blanks counts as none, a code that
  // says enough drops the reason, and an unknown code leaves the reason alone, or nothing if there
  // is none.
  const std::tuple<Text, Text, Text> cases[] = {{"sankhya_refused", "No limit.", "Refused in processing: No limit."},
                                                {"refused_by_office", "  ", "Refused by the office."},
                                                {"invalid_tax_id", "Bad digits.", "Invalid CNPJ."},
                                                {"unheard_of", "Bad digits.", "Bad digits."},
                                                {"unheard_of", {}, {}}};
  for (const auto& [code, reason, told] : cases)
    EXPECT_EQ(customers::proposal_refusal_text(t, {.rejection_code = code, .rejected_reason = reason}), told) << *code;
}

TEST(CustomerTexts, MatchedFieldsAreNamedOnlyWhenAPlaceMatched) {
  const zr_desktop::i18n::Translations t(zr_core::Language::En);
  using enum zr_api::SearchMatch;
  // Name and code are what anyone expects a search to look at, so they are not worth telling by
  // themselves.
  EXPECT_EQ(customers::searched_by_text(t, {Name, Code}), std::nullopt);
  EXPECT_EQ(customers::searched_by_text(t, {City}), "by city");
  // The name is told once a place matched too, Other is left out, and the order of the words does
  // not follow the order of the fields given.
  EXPECT_EQ(customers::searched_by_text(t, {State, Other, Name, City}), "by name, by city and by state");
}

TEST(CustomerTexts, TheLegendTellsEachMarkInTheOrderOfTheBadges) {
  const zr_desktop::i18n::Translations t(zr_core::Language::En);
  const std::pair<std::string_view, std::string_view> told[] = {
      {"Ordered today", "Placed an order today."},
      {"Ordered this month", "Placed an order this month."},
      {"Bought this quarter", "Last order within the last 3 months."},
      {"Bought this semester", "Last order within the last 6 months."},
      {"Bought this year", "Last order within the last 12 months."},
      {"No sales", "No order in the last 12 months."},
      {"Open bills", "Has bills still to be paid."},
      {"Overdue bills", "Has overdue bills."}};
  const auto legend = customers::customers_legend(t);
  // Stops here if the lengths differ, since the loop below uses the same index for both lists.
  ASSERT_EQ(legend.size(), std::size(told));
  for (std::size_t index = 0; index < legend.size(); ++index) {
    EXPECT_EQ(legend[index].label, told[index].first) << index;
    EXPECT_EQ(legend[index].description, told[index].second) << index;
  }
}

}  // namespace
}  // namespace zr_test
