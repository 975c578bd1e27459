#pragma once

#include <map>
#include <vector>

#include "zr_core/language.h"
#include "zr_core/orders.h"

/// The only ways in which a quantity changes. Each keeps it within the stock, `cap`, and keeps the lines' order.
namespace zr_core::order_lines {

using Lines = std::vector<Line>;
/// By product code.
using StockTable = std::map<std::int64_t, double>;

/// The whole units of a stock.
std::uint32_t stock_limit(double stock);

/// A quantity as typed or pasted, in the user's language. Thousands may be grouped as the language groups them, so
/// "1.000" (in English "1,000") is a thousand. Quantities are whole units: any other separator and all that follows it
/// are left out, so "3,5" and "1,25" (in English "2.5") read as 3, 1 and 2. Other characters are skipped, and at most
/// nine digits count.
struct TypedQuantity {
  std::uint32_t units = 0;
  /// A separator came, and what followed it did not count.
  bool cut = false;

  bool operator==(const TypedQuantity&) const = default;
};

TypedQuantity read_quantity(std::string_view typed, Language language);

Lines remove_one(Lines lines, std::int64_t code);
Lines add_one(Lines lines, const Line& product, double cap);
/// A product without a line gets one only when `product` describes it.
Lines set_quantity(Lines lines, std::int64_t code, std::uint32_t quantity, double cap,
                   const std::optional<Line>& product);

struct Capped {
  Lines kept;
  /// Those that were cut down or dropped, as they stood.
  Lines affected;
};

/// A product that the table lacks has no stock.
Capped cap_to_stock(const Lines& lines, const StockTable& stock);

}  // namespace zr_core::order_lines
