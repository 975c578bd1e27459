#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zr_api/types/imported.h"
#include "zr_api/types/orders.h"
#include "zr_core/order_money.h"
#include "zr_desktop/images.h"

namespace zr_desktop::screens::orders::detail {

/// A line of either kind of order, joined with what is known of its product.
struct Item {
  std::string name;
  std::optional<std::int64_t> code;
  std::optional<std::string> unit;
  std::optional<ImageKey> picture;
  bool product_known = false;
  double quantity = 0;
  double unit_price = 0;
  /// As a fraction.
  double discount = 0;
  /// After the discount.
  double total = 0;
};

std::vector<Item> items_of(const zr_api::OrderDetail& order);
std::vector<Item> items_of(const zr_api::ImportedOrder& order);
/// The office's own figures of an order, with the gross added up from its lines.
zr_core::order_money::Totals totals_of(const zr_api::OrderDetail& order);

}  // namespace zr_desktop::screens::orders::detail
