#include "zr_core/order_lines.h"

#include <algorithm>

#include "zr_base/numbers.h"
#include "zr_base/text.h"

namespace zr_core::order_lines {

std::uint32_t stock_limit(double stock) { return zr_base::saturating_cast<std::uint32_t>(stock); }

namespace {

using zr_base::text::is_ascii_digit;

std::size_t digits_from(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && is_ascii_digit(text[end])) ++end;
  return end - at;
}

std::size_t digits_before(std::string_view text, std::size_t at) {
  std::size_t start = at;
  while (start > 0 && is_ascii_digit(text[start - 1])) --start;
  return at - start;
}

/// Where the whole units end: at the first separator that does not group thousands as the language writes them,
/// one to three digits, the first not a nought, and then the separator and exactly three digits, again and again
/// ("1.000", "12.500" in Portuguese and Spanish, "1,000" in English). Brazilians write a thousand so, and it is no
/// decimal part.
std::size_t end_of_units(std::string_view typed, Language language) {
  const char group = language == Language::En ? ',' : '.';
  const std::size_t first = typed.find_first_of(",.");
  if (first == std::string_view::npos || typed[first] != group) return first;
  const std::size_t lead = digits_before(typed, first);
  // A group of thousands never begins with a nought: "0.500" is half a unit, not five hundred.
  if (lead == 0 || lead > 3 || typed[first - lead] == '0') return first;
  std::size_t end = first;
  while (end < typed.size() && typed[end] == group && digits_from(typed, end + 1) == 3) end += 4;
  return typed.find_first_of(",.", end);
}

}  // namespace

TypedQuantity read_quantity(std::string_view typed, Language language) {
  const auto end = end_of_units(typed, language);
  std::uint32_t units = 0;
  int digits = 0;
  for (const char character : typed.substr(0, end))
    if (is_ascii_digit(character) && digits++ < 9) units = units * 10 + (character - '0');
  return {units, end != std::string_view::npos};
}

Lines remove_one(Lines lines, std::int64_t code) {
  std::erase_if(lines, [&](const Line& line) { return line.sankhya_product_code == code && line.quantity <= 1; });
  for (Line& line : lines)
    if (line.sankhya_product_code == code) --line.quantity;
  return lines;
}

Lines add_one(Lines lines, const Line& product, double cap) {
  const auto line = std::ranges::find(lines, product.sankhya_product_code, &Line::sankhya_product_code);
  if (line == lines.end()) return set_quantity(std::move(lines), product.sankhya_product_code, 1, cap, product);
  if (line->quantity < stock_limit(cap)) ++line->quantity;
  return lines;
}

Lines set_quantity(Lines lines, std::int64_t code, std::uint32_t quantity, double cap,
                   const std::optional<Line>& product) {
  const auto is_of_product = [&](const Line& line) { return line.sankhya_product_code == code; };
  quantity = std::min(quantity, stock_limit(cap));
  if (quantity == 0)
    std::erase_if(lines, is_of_product);
  else if (product && std::ranges::none_of(lines, is_of_product))
    lines.emplace_back(*product).quantity = quantity;
  for (Line& line : lines)
    if (is_of_product(line)) line.quantity = quantity;
  return lines;
}

Capped cap_to_stock(const Lines& lines, const StockTable& stock) {
  Capped capped;
  for (const Line& line : lines) {
    const auto known = stock.find(line.sankhya_product_code);
    const std::uint32_t limit = known == stock.end() ? 0 : stock_limit(known->second);
    if (limit == 0 || line.quantity > limit) capped.affected.push_back(line);
    if (limit > 0) capped.kept.emplace_back(line).quantity = std::min(line.quantity, limit);
  }
  return capped;
}

}  // namespace zr_core::order_lines
