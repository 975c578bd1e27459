/*
 * Works out the numbers behind a chart: tick values that cover its maximum, the value at the top
 * of the plot, and a smooth curve through its points. The functions keep no state.
 */
#include "zr_ui/charts/scale.h"

#include <cmath>
#include <limits>

namespace zr_ui::charts::scale {
namespace {

// A quarter of the maximum, rounded up to a twentieth of the next power of ten: 90 gives 22.5,
// then 25. Steps from 1 to 10 use tenths instead, so they are whole: 10 gives 2.5, then 3. The
// last rounding drops floating-point noise beyond nine decimals.
double step_for(double max) {
  const double raw = 0.25 * max, exponent = std::floor(std::log10(raw));
  const double magnitude = std::pow(10.0, exponent + 1), unit = exponent == 0 ? 0.1 : 0.05;
  return std::round(std::ceil(raw / magnitude / unit) * unit * magnitude * 1e9) / 1e9;
}

float sign(float value) { return static_cast<float>((value > 0) - (value < 0)); }

}  // namespace

std::vector<double> ticks(double max, bool integer) {
  // A step that rounds to 0 would never reach the maximum.
  if (!std::isfinite(max) || max <= 0 || !std::isnormal(step_for(max))) max = 1;
  const double step = integer ? std::max(std::ceil(step_for(max)), 1.0) : step_for(max);
  std::vector<double> values;
  // A maximum of 90 with steps of 25 needs ceil(3.6) = 4 steps, so the ticks end at 100.
  for (double index = 0; index <= std::max(std::ceil(max / step), 1.0); ++index) values.push_back(index * step);
  return values;
}

double top_of(std::span<const Tick> ticks) { return ticks.empty() ? 1 : std::max(ticks.back().value, 1.0); }

std::vector<CubicSegment> monotone_curve(std::span<const zr_gui::Point> points) {
  if (points.size() < 2) return {};
  const auto last = points.size() - 1;
  const auto width = [&](std::size_t i) { return points[i + 1].x - points[i].x; };
  const auto slope = [&](std::size_t i) {
    return std::abs(width(i)) < std::numeric_limits<float>::epsilon() ? 0 : (points[i + 1].y - points[i].y) / width(i);
  };

  std::vector<float> tangents(points.size(), slope(0));
  for (std::size_t i = 1; i < last; ++i) {
    const float before = slope(i - 1), after = slope(i);
    // Each slope is weighted by the other side's width, so the nearer neighbour counts more. The
    // tangent is this mean, held to twice the flatter slope, and 0 where the slopes differ in
    // sign, which keeps peaks flat. Equal widths with slopes 1 and 3 give 2.
    const float mean = (before * width(i) + after * width(i - 1)) / (width(i - 1) + width(i));
    tangents[i] =
        (sign(before) + sign(after)) * std::fmin(std::min(std::abs(before), std::abs(after)), 0.5f * std::abs(mean));
  }
  if (last > 1) {
    // The inner tangent lies between 0 and twice the end slope, so this one stays between half and
    // one and a half times it.
    tangents.front() = (3 * slope(0) - tangents[1]) / 2;
    tangents.back() = (3 * slope(last - 1) - tangents[last - 1]) / 2;
  }

  std::vector<CubicSegment> segments;
  for (std::size_t i = 0; i < last; ++i) {
    const auto from = points[i], to = points[i + 1];
    // Control points a third of the way along the tangents turn points and tangents into a Bézier
    // curve.
    const float third = width(i) / 3;
    segments.push_back(
        {from, {from.x + third, from.y + tangents[i] * third}, {to.x - third, to.y - tangents[i + 1] * third}, to});
  }
  return segments;
}

}  // namespace zr_ui::charts::scale
