/*
 * Turns numbers into the text users read, and a typed amount back into a number. The formatters
 * turn away values that are not finite, round decimal digits rather than the double where they
 * can, and leave separators to group_digits. Money goes through whole cents, or through money_text
 * when it is very large or shown in whole reais. The compact forms scale first and then pick a
 * suffix, since rounding can carry a figure into the next scale.
 */
#include "zr_core/format.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_core/format/decimal.h"
#include "zr_core/order_money.h"

namespace zr_core::format {
namespace {

using namespace decimal;
namespace text = zr_base::text;

constexpr auto not_a_number = "—";

enum Scale { Thousands, Millions, Billions };

// Rows follow the order of Language and columns that of Scale, so neither enum can be reordered
// without this table.
const char* suffix(int scale, Language language) {
  constexpr const char* suffixes[][3] = {{" mil", " mi", " bi"}, {"K", "M", "B"}, {" mil", " M", " MM"}};
  return suffixes[static_cast<int>(language)][scale];
}

DecimalText with_places(DecimalText number, std::size_t min_places, std::size_t max_places) {
  number = round_fraction(std::move(number), max_places);
  // Drops trailing zeros but keeps min_places digits: with 0 to 1 places "10.0" becomes "10", with
  // 2 to 2 "3" becomes "3.00". With no digit but zeros, npos + 1 wraps to 0.
  number.fraction.resize(std::max(number.fraction.find_last_not_of('0') + 1, min_places), '0');
  return number;
}

std::string money_in_places(double value, std::size_t places) {
  if (!std::isfinite(value)) return not_a_number;
  return money_text(with_places(digits_of(value), places, places));
}

// Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
double round_half_up(double value) { return std::floor(value) + (value - std::floor(value) >= 0.5 ? 1 : 0); }

// True for "1.234" and "12.345.678", false for "12.5" and "1234.567".
bool is_grouped_in_thousands(std::string_view number) {
  const auto groups = text::split(number, '.');
  const auto are_digits = [](std::string_view group) { return std::ranges::all_of(group, text::is_ascii_digit); };
  return !groups.front().empty() && groups.front().size() <= 3 && std::ranges::all_of(groups, are_digits) &&
         std::all_of(groups.begin() + 1, groups.end(), [](auto group) { return group.size() == 3; });
}

}  // namespace

std::string format_number(double value, Language language, std::size_t min_places, std::size_t max_places) {
  return std::isfinite(value) ? group_digits(with_places(digits_of(value), min_places, max_places), language)
                              : not_a_number;
}

std::string format_money(double value) {
  // Beyond any order's figures, where a double keeps no digits below the cent.
  constexpr double beyond_cents = 1e15;
  // Written as a negated comparison so that NaN, which compares false, also leaves here and
  // becomes the dash.
  if (!(std::abs(value) < beyond_cents)) return money_in_places(value, 2);
  // A half cent goes away from zero, as for a positive amount: -0,125 is shown as -0,13.
  return format_cents(std::signbit(value) ? -order_money::cents(-value) : order_money::cents(value));
}

std::string money_text(const DecimalText& rounded) {
  const bool is_zero = (rounded.integer + rounded.fraction).find_first_not_of('0') == std::string::npos;
  DecimalText unsigned_digits = rounded;
  // The sign is written before "R$", so group_digits must not add it again after it.
  unsigned_digits.negative = false;
  return (rounded.negative && !is_zero ? "-R$\u00a0" : "R$\u00a0") + group_digits(unsigned_digits, Language::PtBr);
}

std::string format_cents(std::int64_t cents) {
  // Three digits at least leave one before the cents: 5 becomes "005" and then "0.05". Negating as
  // unsigned keeps the lowest int64 from overflowing.
  const std::string digits = fmt::format("{:03}", cents < 0 ? -static_cast<std::uint64_t>(cents) : cents);
  const DecimalText amount =
      split_number(digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2), false);
  return (cents < 0 ? "-R$\u00a0" : "R$\u00a0") + group_digits(amount, Language::PtBr);
}

std::string format_compact(double value, Language language) {
  const double size = std::abs(value);
  if (size < 1000 || !std::isfinite(size)) return format_number(value, language, 0, 0);
  const auto [scale, divisor] = size >= 1e9   ? std::pair(Billions, 1e9)
                                : size >= 1e6 ? std::pair(Millions, 1e6)
                                              : std::pair(Thousands, 1e3);
  const double rounded = round_to(value / divisor, size / divisor < 10 ? 1 : 0);
  // 999,999 is 999.999 thousands, which rounds to 1000 and is shown as 1 million. Billions have no
  // larger suffix and stay.
  const bool moves_up = scale != Billions && std::abs(rounded) >= 1000;
  return format_number(moves_up ? rounded / 1000 : rounded, language, 0, 1) + suffix(scale + moves_up, language);
}

std::string format_money_axis(double value, Language language) { return "R$ " + format_compact(value, language); }

std::string format_money_compact(double value, Language language, bool full_below_ten_thousand) {
  const double size = std::abs(value);
  if ((size < 1e4 && full_below_ten_thousand) || !std::isfinite(size)) return format_money(value);
  if (size < 1e6) return money_in_places(round_half_up(value), 0);
  // Dividing by 1e4, rounding, then dividing by 100 keeps two decimals of a million. 999,996,000
  // rounds to 1000.00 millions, fails this test and is shown as 1,00 billion below.
  if (const double millions = round_half_up(value / 1e4) / 100; std::abs(millions) < 1000)
    return format_money(millions) + suffix(Millions, language);
  return format_money(round_half_up(value / 1e7) / 100) + suffix(Billions, language);
}

std::string format_percent(double ratio, Language language) {
  if (!std::isfinite(ratio)) return not_a_number;
  // The point moves within the digits; multiplying the ratio by 100 could add a binary error
  // before rounding.
  return group_digits(with_places(shift_point(digits_of(ratio), 2), 0, 1), language) +
         (language == Language::Es ? "\u00a0%" : "%");
}

std::optional<double> parse_money(std::string_view typed) {
  auto characters = text::decode(typed);
  std::erase_if(characters, [](char32_t c) { return text::is_white_space(c) || c == 'R' || c == '$'; });
  std::string number = text::encode(characters);
  // Dots are dropped when a comma marks the decimals or when they group thousands: "1.234,50"
  // reads as 1234.50 and "1.234" as 1234, but "12.5" stays 12.5.
  if (text::contains(number, ",") || is_grouped_in_thousands(number)) std::erase(number, '.');
  std::ranges::replace(number, ',', '.');
  const auto amount = text::parse_float(number);
  return amount && std::isfinite(*amount) && *amount >= 0 ? std::optional(*amount) : std::nullopt;
}

}  // namespace zr_core::format
