#pragma once

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "flows/flow.h"
#include "zr_core/format.h"

namespace zr_test {

/// The acts of taking an order.
class OrderFormFlow : public Flow {
 protected:
  static constexpr auto mug = seeded::mug_at_10;
  static constexpr auto plate = seeded::plate_at_25_50;
  static constexpr auto vase = seeded::vase_at_50;
  static constexpr auto cash = "À vista (PIX)";
  static constexpr auto from_150 = "Boleto 28 dias";

  /// The id of one of a product's controls: "quantity", "more", "fewer", "discount" or "remove".
  static std::string control(std::string_view name, std::int64_t code) { return fmt::format("{}-{}", name, code); }

  void next() { ui().press("order-next"); }
  void go_to(const std::string& step) {
    for (const auto& seen : ui().find_all(t("orders.form.steps." + step)))
      if (seen.role == zr_gui::Role::Tab) return ui().press_at(seen.rect.center());
    FAIL() << "no step " << step;
  }

  void choose_payment(const char* name) {
    ui().press("payment-type");
    ui().press(name);
  }

  void begin_order() {
    ui().key("Ctrl+N");
    search("1001");
    ui().press("Empório São José");
  }

  void reach_products(const char* payment = cash) {
    begin_order();
    choose_payment(payment);
    next();
  }

  void take(std::int64_t code, std::string_view quantity) {
    search(std::to_string(code));
    ui().fill(control("quantity", code), quantity);
  }

  /// Three mugs at 10.00, and a plate at 25.50 less 10 %.
  void reach_items() {
    reach_products();
    take(mug, "3");
    take(plate, "1");
    next();
    ui().fill(control("discount", plate), "10");
  }

  void send_from_items() {
    next();
    ui().press("order-confirm");
  }

  std::string quantity_of(std::int64_t code) { return ui().find(control("quantity", code)).value; }
  bool shows_money(double amount) { return ui().shows(zr_core::format::format_money(amount)); }
  bool form_is_open() { return ui().shows(t("orders.sheet.download")); }

  nlohmann::json only_order() {
    const auto orders = office.orders();
    EXPECT_EQ(orders.size(), 1u) << ui().screen_text();
    return *orders.at(0).payload;
  }
};

}  // namespace zr_test
