#pragma once

#include <string>
#include <vector>

#include "zr_base/describe.h"

namespace zr_core {

using namespace zr_base::describing;

enum class StockAlertKind { Restock, Low, SoldOut, Launch, Outlet, New };
constexpr auto describe(Tag<StockAlertKind>) {
  return enumeration("restock", "low", "sold_out", "launch", "outlet", "new");
}

/// The orderings tell whether the first goes before the second, for a stable sort.
namespace stock_alerts {

struct NamesPreview {
  std::string names;
  std::size_t left_out;
};

/// The first three.
NamesPreview names_preview(const std::vector<std::string>& names);

/// Keys of a map of detection times, newest first.
template <class Map>
bool by_lookup(const Map& detected, const typename Map::key_type& a, const typename Map::key_type& b) {
  return detected.at(b) < detected.at(a);
}

/// RFC 3339 texts, newest first and unreadable ones last.
bool newer_first(std::string_view a, std::string_view b);

struct NamedAlert {
  std::string_view detected_at;
  std::string product_name;
};

bool by_day_then_name(const NamedAlert& a, const NamedAlert& b);

}  // namespace stock_alerts
}  // namespace zr_core
