#include "zr_core/order_money.h"

#include <algorithm>
#include <cmath>

#include "zr_core/format/decimal.h"

namespace zr_core::order_money {
namespace {

using Wide = __int128;

constexpr Wide power_of_ten(int exponent) {
  Wide power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

constexpr int quantity_places = 3, price_places = 6, discount_places = 6;
constexpr int sum_places = quantity_places + price_places + discount_places;
constexpr int cents_places = 15;
/// Beyond any price or quantity of a line, and small enough that hundreds of thousands of lines never overflow.
constexpr double largest_factor = 1e10;
/// Beyond any amount, and small enough that its cents are a 64-bit number.
constexpr double largest_amount = 9e16;

/// The decimal digits that the number is written with, rounded to `places` decimals, as a whole number.
Wide scaled(double number, int places, double largest = largest_factor) {
  if (!std::isfinite(number)) return 0;
  // Below 1e8 two numbers of six decimals never share a double: one that reads back is the one it is written with.
  if (places <= 6 && std::abs(number) < 1e8) {
    const auto unit = static_cast<double>(power_of_ten(places));
    if (const double whole = std::nearbyint(number * unit); whole / unit == number) return static_cast<Wide>(whole);
  }
  using namespace format::decimal;
  DecimalText digits = round_fraction(digits_of(std::clamp(number, -largest, largest)), places);
  digits.fraction.resize(places, '0');
  Wide whole = 0;
  for (const char digit : digits.integer + digits.fraction) whole = whole * 10 + (digit - '0');
  return digits.negative ? -whole : whole;
}

Wide floor_divided(Wide dividend, Wide divisor) {
  const Wide quotient = dividend / divisor;
  return quotient * divisor != dividend && (dividend < 0) != (divisor < 0) ? quotient - 1 : quotient;
}

/// floor(x × 100 + 0.5) of a number held with `places` decimals.
Cents cents_of(Wide value, int places) {
  const Wide unit = power_of_ten(places - 2);
  return static_cast<Cents>(floor_divided(value + unit / 2, unit));
}

}  // namespace

Cents cents(double amount) { return cents_of(scaled(amount, cents_places, largest_amount), cents_places); }

double reais(Cents cents) { return static_cast<double>(cents) / 100; }

void ExactSum::add(double quantity, double price, double discount) {
  value_ += scaled(quantity, quantity_places) * scaled(price, price_places) *
            (power_of_ten(discount_places) - scaled(discount, discount_places));
}

Cents ExactSum::cents() const { return cents_of(value_, sum_places); }

Cents line_total(const Line& line) {
  ExactSum sum;
  sum.add(line.quantity, line.unit_price, line.discount);
  return sum.cents();
}

Totals totals(const std::vector<Line>& lines) {
  ExactSum gross, net;
  for (const Line& line : lines) {
    gross.add(line.quantity, line.unit_price);
    net.add(line.quantity, line.unit_price, line.discount);
  }
  return {.gross = gross.cents(), .discount = gross.cents() - net.cents(), .total = net.cents()};
}

std::uint64_t units(const std::vector<Line>& lines) {
  std::uint64_t count = 0;
  for (const Line& line : lines) count += line.quantity;
  return count;
}

bool is_minimum(double minimum) { return std::isfinite(minimum) && minimum > 0; }

Cents missing_to_minimum(Cents total, double minimum) {
  return is_minimum(minimum) ? std::max<Cents>(0, cents(minimum) - total) : 0;
}

}  // namespace zr_core::order_money
