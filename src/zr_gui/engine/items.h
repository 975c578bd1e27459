#pragma once

#include "zr_gui/engine/layout.h"

namespace zr_gui::engine {

/// Something a screen reader would announce. Valid until the scene changes.
struct Item {
  const Box* box;
  Role role;
  std::string name;
  /// A text that is part of a button or of a labelled box, which already says it.
  bool inside_button;
};

/// In reading order.
std::vector<Item> items_of(const Box& layer);

/// What a screen reader reads beside the name: a field's text, unless it is masked, or a pick list's choice, when the
/// list is named by a label of its own.
std::string value_of(const Node& node);

}  // namespace zr_gui::engine
