/*
 * Shortens lists of product names and orders stock alerts by detection time.
 */
#include "zr_core/stock_alerts.h"

#include "zr_base/clock.h"
#include "zr_base/text.h"

namespace zr_core::stock_alerts {

NamesPreview names_preview(const std::vector<std::string>& names) {
  // Five names give three shown and two left out; three or fewer leave out none.
  const auto shown = std::min<std::size_t>(names.size(), 3);
  return {zr_base::text::join({names.begin(), names.begin() + shown}, ", "), names.size() - shown};
}

bool newer_first(std::string_view a, std::string_view b) {
  return zr_base::clock::parse_timestamp(b) < zr_base::clock::parse_timestamp(a);
}

bool by_day_then_name(const NamedAlert& a, const NamedAlert& b) {
  // Times compare as plain text here, without parsing.
  return a.detected_at != b.detected_at ? a.detected_at > b.detected_at : a.product_name < b.product_name;
}

}  // namespace zr_core::stock_alerts
