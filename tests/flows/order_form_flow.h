/*
 * Gives the tests of the order form a short vocabulary, by binding the shared acts to the flow's
 * own window and texts. The reaching acts build on one another: the order is begun, a payment
 * chosen, products taken, and then the items and the review follow. A test therefore starts from
 * the furthest step that it needs, rather than calling them in turn.
 */
#pragma once

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "flows/flow.h"
#include "flows/order_acts.h"
#include "zr_core/format.h"

namespace zr_test {

/// The acts of taking an order.
class OrderFormFlow : public Flow {
 protected:
  static constexpr auto mug = seeded::mug_at_10;
  static constexpr auto plate = seeded::plate_at_25_50;
  static constexpr auto vase = seeded::vase_at_50;
  static constexpr auto cash = order_acts::cash;
  static constexpr auto from_150 = order_acts::from_150;

  static std::string control(std::string_view name, std::int64_t code) { return order_acts::control(name, code); }

  void next() { order_acts::next(ui()); }
  // A step's name may be shown elsewhere too, so the one that is a tab is pressed, at its centre.
  // With none, the test fails with the step's name.
  void go_to(const std::string& step) {
    for (const auto& seen : ui().find_all(t("orders.form.steps." + step)))
      if (seen.role == zr_gui::Role::Tab) return ui().press_at(seen.rect.center());
    FAIL() << "no step " << step;
  }

  void choose_payment(const char* name) { order_acts::choose_payment(ui(), name); }
  void begin_order() { order_acts::begin_order(ui()); }
  void reach_products(const char* payment = cash) { order_acts::reach_products(ui(), payment); }
  void take(std::int64_t code, std::string_view quantity) { order_acts::take(ui(), code, quantity); }

  /// Three mugs at 10.00, and a plate at 25.50 less 10 %.
  void reach_items() {
    reach_products();
    take(mug, "3");
    take(plate, "1");
    next();
    // Discounts are given among the items, so this comes after the step forward. The order is then
    // worth 30.00 + 22.95 = 52.95.
    ui().fill(control("discount", plate), "10");
  }

  void send_from_items() { order_acts::send_from_items(ui()); }

  std::string quantity_of(std::int64_t code) { return order_acts::quantity_of(ui(), code); }
  bool shows_money(double amount) { return ui().shows(zr_core::format::format_money(amount)); }
  bool form_is_open() { return order_acts::form_is_open(ui(), t); }

  /// Why the order did not go: whole in the window, where the focus is, above the button that confirms again.
  void expect_told_above_confirm(const std::string& words) {
    const auto told = ui().find(words);
    const auto confirm = ui().find("order-confirm");
    // The height is that of a window with default settings, so this holds for a flow that has not
    // resized it.
    const float bottom = zr_gui::WindowSettings{}.size.height;
    EXPECT_LE(told.rect.bottom(), confirm.rect.y) << words;
    EXPECT_GE(told.rect.y, 0) << words;
    EXPECT_LE(confirm.rect.bottom(), bottom) << words;
    EXPECT_TRUE(confirm.focused) << words;
    EXPECT_THAT(ui().cut_texts(), testing::Not(testing::Contains(words)));
  }

  // With several orders the check fails but the first is still returned; with none, at(0) throws
  // and ends the test.
  nlohmann::json only_order() {
    const auto orders = office.orders();
    EXPECT_EQ(orders.size(), 1u) << ui().screen_text();
    return *orders.at(0).payload;
  }
};

}  // namespace zr_test
