#pragma once

#include "zr_gui/element.h"
#include "zr_ui/charts/scale.h"

namespace zr_ui::charts {

struct Bar {
  std::string label;
  /// The value as the tooltip shows it.
  std::string detail;
  double value;
};

struct BarChart {
  std::vector<Bar> bars;
  /// Without any, values are fractions of the plot.
  std::vector<Tick> ticks;
  std::string value_name;
  bool vertical = false;
  /// Of the column left of the plot.
  float label_width = 76;
  /// The greatest width of an upright bar, or the height of a horizontal one.
  float thickness = 16;
};

std::vector<zr_gui::Rect> bar_rects(const BarChart& chart, zr_gui::Size size);
zr_gui::Element bar_chart(BarChart chart);

}  // namespace zr_ui::charts
