/*
 * Does decimal arithmetic on digit strings, so that rounding and moving the point add no binary
 * error. A double enters through digits_of or round_to, is changed as a DecimalText, and leaves as
 * grouped text, plain text or a double again. split_number builds the parts, and with_point relies
 * on it to strip leading zeros that the other steps add.
 */
#include "zr_core/format/decimal.h"

#include <cmath>

#include <fmt/format.h>

#include "zr_base/text.h"

namespace zr_core::format::decimal {
namespace {

/// Digits that are read with the point `whole` places in; it may lie outside them.
DecimalText with_point(std::string digits, std::int64_t whole, bool negative) {
  // A negative place needs zeros in front: "15" with the point at -2 becomes ".0015". The resize
  // below pads the other end when the point lies past the last digit.
  if (whole < 0) digits.insert(0, -std::exchange(whole, 0), '0');
  digits.resize(std::max<std::size_t>(digits.size(), whole), '0');
  return split_number(digits.insert(whole, "."), negative);
}

std::string joined(const DecimalText& number) {
  return (number.negative ? "-" : "") + number.integer + (number.fraction.empty() ? "" : ".") + number.fraction;
}

}  // namespace

DecimalText split_number(std::string_view digits, bool negative) {
  const auto point = std::min(digits.find('.'), digits.size());
  // Leading zeros go, but the integer part is never empty: "007.50" gives "7" and "50", ".5" gives
  // "0" and "5".
  const auto first = std::min(digits.find_first_not_of('0'), point);
  return {first == point ? "0" : std::string(digits.substr(first, point - first)),
          std::string(digits.substr(std::min(point + 1, digits.size()))), negative};
}

DecimalText digits_of(double finite) {
  const std::string shortest = fmt::to_string(std::abs(finite));
  const auto parts = zr_base::text::split(shortest, 'e');
  if (parts.size() == 1) return split_number(shortest, std::signbit(finite));
  // Scientific notation has one digit before its point, hence the exponent plus one: 1.5e-07 is
  // "15" with the point at -6.
  return with_point(zr_base::text::ascii_digits(parts[0]), zr_base::text::parse_integer(parts[1]).value_or(0) + 1,
                    std::signbit(finite));
}

std::string plain_text(double finite) { return joined(digits_of(finite)); }

DecimalText round_fraction(DecimalText number, std::size_t places) {
  if (number.fraction.size() <= places) return number;
  // The extra zero takes a carry and stops the loop below: 9.96 to one place goes from "099" to
  // "100", read as 10.0. Only the first dropped digit decides, and the sign plays no part, so
  // halves go away from zero.
  std::string digits = "0" + number.integer + number.fraction.substr(0, places);
  if (number.fraction[places] >= '5') {
    auto digit = digits.rbegin();
    for (; *digit == '9'; ++digit) *digit = '0';
    ++*digit;
  }
  return with_point(digits, std::ssize(number.integer) + 1, number.negative);
}

DecimalText shift_point(DecimalText number, std::size_t places) {
  return with_point(number.integer + number.fraction, static_cast<std::int64_t>(number.integer.size() + places),
                    number.negative);
}

double to_f64(const DecimalText& number) { return zr_base::text::parse_float(joined(number)).value_or(0); }

double round_to(double value, std::size_t places) {
  if (!std::isfinite(value)) return value;
  // Fixed notation is needed here, as split_number does not understand an exponent.
  return to_f64(round_fraction(split_number(fmt::format("{:.80f}", std::abs(value)), std::signbit(value)), places));
}

std::string group_digits(const DecimalText& number, Language language) {
  const char thousands = language == Language::En ? ',' : '.', point = language == Language::En ? '.' : ',';
  std::string text = number.integer;
  // Spanish leaves four digits ungrouped: 1234 stays "1234", where Portuguese has "1.234".
  // Inserting from the right keeps the remaining positions valid.
  if (text.size() >= (language == Language::Es ? 5u : 4u))
    for (auto at = std::ssize(text) - 3; at > 0; at -= 3) text.insert(at, 1, thousands);
  if (!number.fraction.empty()) text += point + number.fraction;
  return (number.negative ? "-" : "") + text;
}

}  // namespace zr_core::format::decimal
