/*
 * Words an order's amounts, dates, names and discounts. Where a value is missing or does not
 * parse, a plainer text takes its place. Both discount texts share one rounding helper, which also
 * decides whether there is a percentage to show.
 */
#include "zr_desktop/screens/shared/orders/texts.h"

#include <fmt/format.h>

#include <cmath>

#include "zr_base/clock.h"
#include "zr_core/dates.h"
#include "zr_core/format.h"
#include "zr_core/format/decimal.h"

namespace zr_desktop::screens::orders {
namespace {

namespace clock = zr_base::clock;

// Rounds to one decimal of a percent: 0.1234 becomes 123.4, then 123, then 12.3. A fraction of
// 0.0004 becomes 0.4, then 0, and gives no text.
std::optional<std::string> percent_text(const i18n::Translations& t, std::string_view key, double fraction) {
  const double percent = std::round(fraction * 1000) / 10;
  // Written as a negation so that a NaN is turned away together with zero and negative values.
  if (!(percent > 0)) return {};
  return t(key, {{"percent", zr_core::format::format_number(percent, t.language(), 0, 1)}});
}

}  // namespace

std::string quantity_times_price(double quantity, double unit_price) {
  return zr_core::format::decimal::plain_text(quantity) + " × " + zr_core::format::format_money(unit_price);
}

std::string local_date(std::string_view timestamp, zr_core::Language language) {
  const auto moment = clock::parse_timestamp(timestamp);
  return moment ? zr_core::dates::format_date(clock::to_local(*moment).date, language) : std::string(timestamp);
}

std::string local_date_time(std::string_view timestamp, zr_core::Language language) {
  const auto moment = clock::parse_timestamp(timestamp);
  return moment ? zr_core::dates::format_date_time(clock::to_local(*moment), language) : std::string(timestamp);
}

std::string seller_text(const zr_api::SubRepName& seller) {
  return fmt::format("{}{}{}", seller.code, middle_dot, seller.name);
}

std::string code_and_name(const std::optional<std::string>& name, std::string_view code) {
  return name ? fmt::format("{} (#{})", *name, code) : fmt::format("#{}", code);
}

std::optional<std::string> line_discount_text(const i18n::Translations& t, double discount) {
  return percent_text(t, "orders.detail.itemDiscount", discount);
}

// The guard on the gross keeps a total of zero from being divided by; it counts as no percentage
// and gets the wording without one. A discount of 15 on 120 is 0.125 and shows as 12.5.
std::string discount_total_text(const i18n::Translations& t, double gross, double discount) {
  return percent_text(t, "orders.detail.discountPercent", gross > 0 ? discount / gross : 0)
      .value_or(t("orders.detail.discount"));
}

}  // namespace zr_desktop::screens::orders
