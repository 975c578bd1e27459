#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "support/backoffice.h"
#include "zr_desktop/i18n/translations.h"
#include "zr_gui/testing/driver.h"

/// The acts of taking an order in the window, as its user does them. For the flows, and for programs that drive the
/// whole application the same way.
namespace zr_test::order_acts {

using Driver = zr_gui::testing::Driver;
using namespace std::chrono_literals;

inline constexpr auto cash = "À vista (PIX)";
inline constexpr auto from_150 = "Boleto 28 dias";

/// The id of one of a product's controls: "quantity", "more", "fewer", "discount" or "remove".
inline std::string control(std::string_view name, std::int64_t code) { return fmt::format("{}-{}", name, code); }

/// Lets a search's pause pass.
inline void search(Driver& ui, std::string_view text, const zr_gui::testing::Target& field = "page-search") {
  ui.fill(field, text);
  ui.advance(300ms);
}

inline void next(Driver& ui) { ui.press("order-next"); }

inline void choose_payment(Driver& ui, const char* name) {
  ui.press("payment-type");
  ui.press(name);
}

inline void begin_order(Driver& ui) {
  ui.key("Ctrl+N");
  search(ui, "1001");
  ui.press("Empório São José");
}

inline void reach_products(Driver& ui, const char* payment = cash) {
  begin_order(ui);
  choose_payment(ui, payment);
  next(ui);
}

inline void take(Driver& ui, std::int64_t code, std::string_view quantity) {
  search(ui, std::to_string(code));
  ui.fill(control("quantity", code), quantity);
}

/// From the items, through the review.
inline void send_from_items(Driver& ui) {
  next(ui);
  ui.press("order-confirm");
}

inline std::string quantity_of(const Driver& ui, std::int64_t code) { return ui.find(control("quantity", code)).value; }

inline bool form_is_open(const Driver& ui, const zr_desktop::i18n::Translations& t) {
  return ui.shows(t("orders.sheet.download"));
}

}  // namespace zr_test::order_acts
