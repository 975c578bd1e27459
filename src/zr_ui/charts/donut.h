#pragma once

#include "zr_gui/element.h"

namespace zr_ui::charts {

struct Slice {
  std::string label;
  std::string detail;
  /// Only a positive one takes room.
  double value;
};

/// By its position alone, so that a legend can use it too.
zr_gui::Color slice_color(std::size_t position);
/// Clockwise from the top.
zr_gui::Element donut_chart(std::vector<Slice> slices);

}  // namespace zr_ui::charts
