/*
 * Drives the order form and the list pages and compares the role, name, description and busy state
 * that `ui()` reports for controls, not just the text on the screen. `Heard` signs in before each
 * test, while `HeardIn` first stores a language and repeats its test for three of them. Tests that
 * pass through `reach_items` review the same order: 3 at 10.00, and 1 at 25.50 less 10 percent.
 * Most expected words come from `t`, which a start sets, so they are looked up after the sign-in.
 */
#include <algorithm>

#include "flows/order_form_flow.h"

namespace zr_test {
namespace {

using zr_gui::Role;

/// What a screen reader is told, beyond what the screen shows: who a control is, what it says of itself, and what is
/// said as it comes.
class Heard : public OrderFormFlow {
 protected:
  void SetUp() override { start_signed_in(); }

  // Needs both the alert role and the whole name, so the same words in a plain text, or inside a
  // longer message, do not count.
  bool alert_says(const std::string& words) {
    for (const auto& seen : ui().find_all(words))
      if (seen.role == Role::Alert && seen.name == words) return true;
    return false;
  }
};

TEST_F(Heard, AQuantityCutToTheStockSaysSoAsItComesAndWithItsField) {
  reach_products();
  // More than the 500 that can be had: the field falls back to 500 and gives the reason as its
  // description.
  take(mug, "9999");
  const std::string cut = t("orders.form.maxAllowed", {{"quantity", "500"}});
  const auto field = ui().find(control("quantity", mug));
  EXPECT_EQ(field.value, "500");
  EXPECT_EQ(field.description, cut);
  EXPECT_TRUE(alert_says(cut)) << ui().screen_text();

  // Within the stock, so both the field's description and the alert must go.
  ui().fill(control("quantity", mug), "12");
  EXPECT_EQ(ui().find(control("quantity", mug)).description, "");
  EXPECT_FALSE(alert_says(cut));
}

TEST_F(Heard, AProductSearchThatFindsNothingSaysSoAsItComes) {
  reach_products();
  search("xyzxyz");
  EXPECT_TRUE(alert_says(t("products.filters.empty"))) << ui().screen_text();
}

/// In each language, each in a program of its own: the order that one leaves would be taken up by the next.
class HeardIn : public Heard, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    // Comes before the sign-in, since the program reads its language as it starts.
    prefer([](auto& preferences) { preferences.language = GetParam(); });
    start_signed_in();
  }
};

TEST_P(HeardIn, AProductSearchSaysHowManyItFoundInItsOwnWords) {
  // The step shows no count: a screen reader is told it as it changes, while the focus stays in the field.
  const auto count_told = [&](const std::string& ending) -> std::string {
    // Matches by ending, so a count can be found before its number is known; an empty result means
    // that no status said it.
    for (const auto& seen : ui().find_all(ending))
      if (seen.role == Role::Status && seen.name.ends_with(ending)) return seen.name;
    return "";
  };
  reach_products();
  search("Caneca Lisa");
  EXPECT_EQ(count_told(t.plural("products.count", 1)), t.plural("products.count", 1));
  search("Prato");
  // Dropping the first character, the digit 2, leaves the plural wording without its number, which
  // any larger count also ends with. The number is then read from the front of what was told, and
  // the whole phrase is built again from it: "12" and the wording must equal the plural for 12.
  const std::string told = count_told(t.plural("products.count", 2).substr(1));
  // Nothing told counts as 0, which fails the check below instead of making `stoi` throw.
  const int found = told.empty() ? 0 : std::stoi(told);
  EXPECT_GT(found, 1) << told;
  EXPECT_EQ(told, t.plural("products.count", found));
}

INSTANTIATE_TEST_SUITE_P(Languages, HeardIn, testing::Values("pt-BR", "en", "es"));

TEST_F(Heard, TheSendButtonKeepsItsNameAndSaysItIsBusyWhileTheOrderIsOnItsWay) {
  reach_items();
  next();
  const std::string confirm = t("orders.review.confirm");
  EXPECT_FALSE(ui().find("order-confirm").busy);

  // With the answer held, the order stays on its way for as long as the checks below need.
  while_held("orders.syncPush", [&] { ui().press("order-confirm"); });
  const auto sending = ui().find("order-confirm");
  EXPECT_EQ(sending.name, confirm);
  EXPECT_TRUE(sending.busy);
  EXPECT_EQ(sending.description, t("orders.form.submitting"));
  EXPECT_SHOWS(t("orders.form.submitting"));

  release_and_settle();
  EXPECT_EQ(office.orders().size(), 1u);
}

// Sent by keys, the order's page comes with its reading at its title, which says in what state the order now is: not
// the total alone, with the status heard only at the next Tab.
TEST_F(Heard, AnOrderSentByKeysLandsOnItsPageHeardWithItsNewStatus) {
  // The same path twice: sent at once, then put on hold first, which changes both the button to
  // reach and the status to hear.
  for (const auto& [held, button, legend] : {std::tuple{false, "orders.review.confirm", "legends.order.pending_send"},
                                             {true, "orders.review.saveHeld", "legends.order.held"}}) {
    reach_items();
    next();
    if (held) ui().press(t("orders.review.hold"));
    // Tabs until the focus is on the button. The limit of 60 ends the loop if it is never reached,
    // and the check after Return then names the button.
    for (int presses = 0; presses < 60 && !(ui().focused() && ui().focused()->name == t(button)); ++presses)
      ui().key("Tab");
    ui().key("Return");
    ASSERT_TRUE(ui().shows(t("orders.detail.orderData"))) << button;
    // 3 × 10.00 is 30.00, and 25.50 less 10 percent is 22.95: together 52.95.
    const std::string total = zr_core::format::format_money(52.95);
    std::vector<std::string> read_from;
    for (const auto& seen : ui().find_all(total + ", "))
      if (seen.role == Role::Heading && seen.ringed) read_from.push_back(seen.name);
    // Exactly one ringed heading may match, and its name must go on from the total to the status.
    EXPECT_THAT(read_from, testing::ElementsAre(testing::StartsWith(total + ", " + t("orders.columns.status") + ": " +
                                                                    t(legend) + ", ")))
        << button;
  }
}

TEST_F(Heard, TheOrderFormIsNamedByItsTitleAndTheStepItIsOn) {
  const auto form_named = [&](const std::string& name) {
    const auto found = ui().find_all(name);
    // The whole name must match, so a form still named by its former step is not taken for the new
    // one.
    return std::ranges::any_of(found, [&](const auto& seen) { return seen.role == Role::Form && seen.name == name; });
  };
  begin_order();
  EXPECT_TRUE(form_named("Novo pedido, Etapa 2 de 5, Condições"));
  choose_payment(cash);
  next();
  EXPECT_TRUE(form_named("Novo pedido, Etapa 3 de 5, Produtos"));
  EXPECT_FALSE(form_named("Novo pedido, Etapa 2 de 5, Condições"));
}

TEST_F(Heard, TabReachesEachFigureOfTheReviewReadWithItsLabel) {
  reach_items();
  next();
  std::vector<std::string> reached;
  // Stops at the total, or after 40 presses. "Subtotal: " does not begin with "Total: ", so it
  // does not end the loop early.
  for (int presses = 0; presses < 40 && (reached.empty() || !reached.back().starts_with("Total: ")); ++presses) {
    ui().key("Tab");
    const auto now = ui().focused();
    if (now && now->role == Role::Text) reached.push_back(now->name);
  }
  using zr_core::format::format_money;
  // The subtotal is before the discount, 30.00 + 25.50; the total is 2.55 less. Other figures may
  // be reached as well.
  EXPECT_THAT(reached, testing::IsSupersetOf({"Subtotal: " + format_money(55.50), "Total: " + format_money(52.95)}));
}

TEST_F(Heard, APageWhoseFocusLandsOnAFieldIsNamedByItsTitle) {
  const auto focus_within = [&](const char* page, const std::string& title) {
    const auto named = ui().find(page);
    const auto focused = ui().focused();
    EXPECT_EQ(named.role, Role::Form) << page;
    EXPECT_EQ(named.name, title) << page;
    // The focused control's centre must lie within the page's bounds, which ties the focus to the
    // form whose name was just checked.
    EXPECT_TRUE(focused && named.rect.contains(focused->rect.center())) << page;
  };
  for (const auto& [keys, page, title] : {std::tuple{"Ctrl+2", "customers-list", "customers.title"},
                                          {"Ctrl+3", "products-page", "products.title"},
                                          {"Ctrl+4", "orders-page", "orders.title"}}) {
    ui().key(keys);
    focus_within(page, t(title));
  }
  ui().key("Ctrl+2");
  ui().press(t("customerForm.newCustomer"));
  focus_within("customer-form-page", t("customerForm.title"));
}

TEST_F(Heard, TabReachesEachLineOfTheReviewReadWithItsLabels) {
  reach_items();
  next();
  std::vector<std::string> lines;
  // Counts only list items and stops at the second, so other stops of the Tab key between them do
  // no harm.
  for (int presses = 0; presses < 40 && lines.size() < 2; ++presses) {
    ui().key("Tab");
    const auto now = ui().focused();
    if (now && now->role == Role::ListItem) lines.push_back(now->name);
  }
  using zr_core::format::format_money;
  // Builds the run of labels and values that a line's name must contain; the name may hold more
  // around it. An empty discount leaves its label out, as for the first line.
  const auto said = [&](std::string_view quantity, double price, std::string_view discount, double total) {
    std::string words = fmt::format("{}: {}, {}: {}", t("orders.form.quantity"), quantity, t("orders.form.unitPrice"),
                                    format_money(price));
    // Its label carries the percent sign already, and the value is read bare after it.
    if (!discount.empty()) words += fmt::format(", {}: {}", t("orders.form.lineDiscount"), discount);
    return testing::HasSubstr(words + fmt::format(", {}: {}", t("orders.form.lineTotal"), format_money(total)));
  };
  // Either line may be reached first, but there must be exactly these two.
  EXPECT_THAT(lines, testing::UnorderedElementsAre(said("3", 10, "", 30), said("1", 25.50, "10", 22.95)));
}

}  // namespace
}  // namespace zr_test
