#pragma once

#include <span>
#include <string>
#include <vector>

#include "zr_gui/geometry.h"

namespace zr_ui::charts {

/// A chart's ticks ascend from 0, and the last is the top of its scale.
struct Tick {
  double value;
  std::string label;
};

namespace scale {

/// Round steps from 0 to the first at or above `max`; at least two.
std::vector<double> ticks(double max, bool integer);
/// The last tick's value, at least 1.
double top_of(std::span<const Tick> ticks);

struct CubicSegment {
  zr_gui::Point from, control1, control2, to;
};

/// Steffen's smoothing, which never overshoots the points. Their x must ascend.
std::vector<CubicSegment> monotone_curve(std::span<const zr_gui::Point> points);

}  // namespace scale
}  // namespace zr_ui::charts
