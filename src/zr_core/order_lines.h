#pragma once

#include <map>
#include <vector>

#include "zr_core/orders.h"

/// The only ways in which a quantity changes. Each keeps it within the stock, `cap`, and keeps the lines' order.
namespace zr_core::order_lines {

using Lines = std::vector<Line>;
/// By product code.
using StockTable = std::map<std::int64_t, double>;

/// The whole units of a stock.
std::uint32_t stock_limit(double stock);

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
