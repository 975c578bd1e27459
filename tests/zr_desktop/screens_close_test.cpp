/*
 * Drives the customers, products and orders screens through their `update` functions and checks
 * what each still holds open. Each test sets up a state by hand, opening pages and dialogs by
 * filling in its fields, then sends `CloseDialog` for one Escape or `CloseAll` for a section
 * change or sign-out. The Escape tests ask `has_open_dialog` around each message, so that its
 * answer and the effect of closing are checked together. The messages go through the fixture's
 * `send`, which also fails the test when closing gives the shell work or asks something of it.
 */
#include <gmock/gmock.h>

#include "support/screen_env.h"
#include "zr_desktop/screens/customers/update.h"
#include "zr_desktop/screens/orders/update.h"
#include "zr_desktop/screens/products/state.h"

// What each screen closes when Escape is pressed, the section changes or the user signs out. Closing asks nothing of
// the office, so the backend points nowhere.
namespace zr_desktop::screens {
namespace {

struct ScreensClose : testing::Test, zr_test::ScreenEnv {
  // The unqualified `update` is found through the namespace of `state` when the template is
  // instantiated, so each section's own overload is chosen without being named here.
  template <class State, class Message>
  void send(State& state, Message message) {
    const auto outcome = update(state, std::move(message), env);
    EXPECT_TRUE(outcome.task.empty());
    EXPECT_TRUE(outcome.asks.empty());
  }
};

// One Escape closes one dialog, the innermost first; the question's held-back exit is dropped with it.
TEST_F(ScreensClose, EscapeClosesTheCustomerFormsDialogsOneAtATime) {
  customers::CustomersSection section;
  EXPECT_FALSE(customers::has_open_dialog(section));
  section.form = customer_form::CustomerForm{};
  EXPECT_FALSE(customers::has_open_dialog(section));
  // The city search and the leave question are open together, so two Escapes are needed; the exit
  // and the navigation wait on the question, not on the search.
  section.form->city_search = customer_form::CitySearch{.query = "Cam"};
  section.form->leave_dialog = true;
  section.pending_exit = customers::Exit::SignOut;
  section.pending_navigation = command::Navigate{Section::Orders};

  ASSERT_TRUE(customers::has_open_dialog(section));
  send(section, CloseDialog{});
  EXPECT_FALSE(section.form->city_search);
  EXPECT_TRUE(section.form->leave_dialog);
  // The first Escape took only the search, so the exit that the question is about must still be
  // waiting.
  EXPECT_EQ(section.pending_exit, customers::Exit::SignOut);

  ASSERT_TRUE(customers::has_open_dialog(section));
  send(section, CloseDialog{});
  EXPECT_FALSE(section.form->leave_dialog);
  EXPECT_EQ(section.pending_exit, customers::Exit::None);
  EXPECT_FALSE(section.pending_navigation);
  // The form itself stays: Escape goes back only once nothing is left to close.
  EXPECT_TRUE(section.form);
  EXPECT_FALSE(customers::has_open_dialog(section));
}

TEST_F(ScreensClose, EscapeUnzoomsTheProductsPictureAndKeepsItsPage) {
  products::ProductsSection section;
  EXPECT_FALSE(products::has_open_dialog(section));
  // An open page is not a dialog in itself; only its enlarged picture counts as one.
  section.detail = products::detail::ProductDetailScreen{.code = 7};
  EXPECT_FALSE(products::has_open_dialog(section));
  section.detail->zoomed = true;

  ASSERT_TRUE(products::has_open_dialog(section));
  send(section, CloseDialog{});
  // Stops the test here if the page was closed too, since the next line reads through the
  // optional.
  ASSERT_TRUE(section.detail);
  EXPECT_FALSE(section.detail->zoomed);
  EXPECT_FALSE(products::has_open_dialog(section));
}

TEST_F(ScreensClose, EscapeClosesTheEmailDialogOfAnOrdersDetailAndOfTheForm) {
  orders::OrdersScreen screen;
  EXPECT_FALSE(orders::has_open_dialog(screen));
  screen.sub_screen = orders::detail::DetailScreen{};
  EXPECT_FALSE(orders::has_open_dialog(screen));
  // The email dialog counts as open once `prefill` holds a value, even a default one.
  std::get<orders::detail::DetailScreen>(screen.sub_screen).email.prefill = orders::email::EmailPrefill{};
  ASSERT_TRUE(orders::has_open_dialog(screen));
  send(screen, CloseDialog{});
  EXPECT_FALSE(orders::has_open_dialog(screen));
  EXPECT_TRUE(std::holds_alternative<orders::detail::DetailScreen>(screen.sub_screen));

  // Assigning the form replaces the detail page in the variant, so this half starts again with no
  // dialog open.
  screen.sub_screen = order_form::OrderForm{};
  std::get<order_form::OrderForm>(screen.sub_screen).email.prefill = orders::email::EmailPrefill{};
  ASSERT_TRUE(orders::has_open_dialog(screen));
  send(screen, CloseDialog{});
  EXPECT_FALSE(orders::has_open_dialog(screen));
  EXPECT_TRUE(std::holds_alternative<order_form::OrderForm>(screen.sub_screen));
}

// A section change or a sign-out leaves each screen at its first place, with nothing open.
TEST_F(ScreensClose, CloseAllLeavesEachScreenWithNothingOpen) {
  // A local may share its namespace's name: what stands before `::` is never looked up among
  // variables.
  customers::CustomersSection customers;
  customers.form = customer_form::CustomerForm{};
  customers.form->leave_dialog = true;
  customers.pending_exit = customers::Exit::Quit;
  customers.detail = customers::detail::CustomerDetail{.code = 3};
  customers.legend_open = true;
  send(customers, CloseAll{});
  EXPECT_FALSE(customers.form);
  EXPECT_FALSE(customers.detail);
  EXPECT_FALSE(customers.legend_open);
  EXPECT_EQ(customers.pending_exit, customers::Exit::None);

  products::ProductsSection products;
  products.detail = products::detail::ProductDetailScreen{.code = 7, .zoomed = true};
  products.panel = products::filters::FilterPanel{{products.filter}};
  products.legend_open = true;
  send(products, CloseAll{});
  EXPECT_FALSE(products.detail);
  EXPECT_FALSE(products.panel);
  EXPECT_FALSE(products.legend_open);

  orders::OrdersScreen orders;
  orders.sub_screen = orders::detail::DetailScreen{};
  orders.list.legend_open = true;
  send(orders, CloseAll{});
  // `monostate` is the orders' first place, with neither a detail page nor a form over the list.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(orders.sub_screen));
  EXPECT_FALSE(orders.list.legend_open);
}

}  // namespace
}  // namespace zr_desktop::screens
