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

}  // namespace zr_gui::engine
