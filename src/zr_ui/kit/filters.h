#pragma once

#include "zr_ui/kit/base.h"

namespace zr_ui::kit {

/// A button that opens the filters of a kind, shown active while any of them is chosen. It is no switch of its own:
/// what is chosen is in its words, the count, and a screen reader hears it as the button that it is.
Element filter_chip(Icon shown, Text label, std::optional<std::size_t> count, bool active, Action action);
Element segment(Text label, bool selected, Action action);
Element filter_group(Text title, Elements options);

/// Without the item if it was there, else with it at the end: a list keeps the order of choosing.
template <class T>
std::vector<T> toggle_item(std::vector<T> items, const std::type_identity_t<T>& item) {
  if (std::erase(items, item) == 0) items.push_back(item);
  return items;
}

}  // namespace zr_ui::kit
