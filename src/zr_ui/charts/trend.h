#pragma once

#include "zr_gui/element.h"
#include "zr_ui/charts/scale.h"

namespace zr_ui::charts {

struct TrendChartPoint {
  /// A series ends at its first point without a value.
  std::optional<double> current;
  std::optional<double> previous;
  std::string axis_label;
  std::string title;
  std::optional<std::string> current_text;
  std::optional<std::string> previous_text;
};

struct TrendChart {
  std::vector<TrendChartPoint> points;
  std::vector<Tick> ticks;
  std::string current_name;
  /// Without it the previous series is not shown.
  std::optional<std::string> previous_name;
};

/// Every how many points an axis label fits.
std::size_t label_step(const TrendChart& chart, float width);
zr_gui::Element trend_chart(TrendChart chart);

}  // namespace zr_ui::charts
