/*
 * Reads a product's name and picture from the finished lookups, with a fallback for each code that
 * has none.
 */
#include "zr_desktop/screens/stock_alerts/state.h"

#include <fmt/format.h>

namespace zr_desktop::screens::stock_alerts {

const zr_api::CatalogProduct* StockAlerts::product(std::int64_t code) const {
  const auto found = products.find(code);
  // An absent entry has not been found yet, and an empty one is known to have no product; both
  // give null here.
  return found != products.end() && found->second ? &*found->second : nullptr;
}

std::string StockAlerts::product_name(std::int64_t code) const {
  const auto* found = product(code);
  return found ? found->name : fmt::format("#{}", code);
}

std::optional<ImageKey> StockAlerts::picture_key(std::int64_t code) const {
  const auto* found = product(code);
  return found ? image_key(code, found->image_hash, ImageSize::Small) : std::nullopt;
}

}  // namespace zr_desktop::screens::stock_alerts
