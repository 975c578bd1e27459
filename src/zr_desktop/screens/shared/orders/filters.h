#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "zr_core/order_filters.h"
#include "zr_desktop/screens/screen.h"
#include "zr_desktop/screens/shared/lists.h"

/// The side sheet in which the filter of a list of orders is edited. Its host counts, applies and closes.
namespace zr_desktop::screens::orders::filters {

using zr_core::OrderFilters;

struct FilterPanel {
  static FilterPanel from_filters(const OrderFilters& applied, zr_core::Language language, bool imported = false);

  FilterDraft<OrderFilters> draft;
  /// As typed.
  std::string from_text, to_text, min_text, max_text;
  /// Whether the origins are offered.
  bool imported = false;
};

struct FromTyped {
  std::string text;
};
struct ToTyped {
  std::string text;
};
struct MinTyped {
  std::string text;
};
struct MaxTyped {
  std::string text;
};
struct SetSeller {
  std::string scope;
};
struct Clear {};
struct Apply {};
struct Close {};

/// A period or a sort is chosen; a legend, a branch or an origin is toggled.
using Message =
    std::variant<zr_core::PeriodPreset, zr_core::OrderSort, zr_core::OrderLegend, zr_core::Branch, zr_core::OrderOrigin,
                 FromTyped, ToTyped, MinTyped, MaxTyped, SetSeller, Clear, Apply, Close, CountLoaded>;

/// What the host does next: `panel.draft.recount(...)`, take `panel.draft.filter` and drop the panel, or only drop it.
enum class Next { Nothing, Recount, Apply, Close };

Next update(FilterPanel& panel, Message message, zr_core::Language language);

/// How many groups of the filter restrict the list.
std::size_t active_groups(const OrderFilters& filters);

/// A layer for `Element::overlay`.
Element view(const FilterPanel& panel, const ViewContext& ctx, Send<Message> send);
/// What opens the panel, with the count of active groups.
Element open_button(const OrderFilters& applied, const ViewContext& ctx, zr_gui::Action open);

}  // namespace zr_desktop::screens::orders::filters
