/*
 * Draws a bar chart, upright or horizontal, working out its layout from the canvas size at each
 * drawing. The scale goes down first, then each bar with its name, and the tooltip last. The
 * drawing and `bar_rects` take the plot and the slots from the same helpers, so that bars, names
 * and grid lines stay in line.
 */
#include "zr_ui/charts/bars.h"

#include <cmath>

#include "zr_ui/charts/labels.h"
#include "zr_ui/palette.h"

namespace zr_ui::charts {
namespace {

using namespace zr_gui;

constexpr float axis_height = 22;
constexpr float label_gap = 8;
constexpr float hover_reach = 6;
constexpr float least_category_width = 22;

// An upright chart of 400 by 222 with labels 40 wide has its plot at (40, 8), 352 wide and 192
// high. Horizontal bars need the top at 0, since `bar_rects` places them without adding the plot's
// y.
Rect plot_of(const BarChart& chart, Size size) {
  const float top = chart.vertical ? 8 : 0, right_margin = chart.vertical ? 8 : 16;
  return {chart.label_width, top, size.width - chart.label_width - right_margin, size.height - axis_height - top};
}

// The share of the plot that each bar has along the category axis; a chart without bars counts as
// one, which avoids dividing by zero.
float slot_of(const BarChart& chart, Rect plot) {
  return (chart.vertical ? plot.width : plot.height) / static_cast<float>(std::max<std::size_t>(chart.bars.size(), 1));
}

// Values of zero or less, and NaN, give 0, and those above the top of the scale give 1, so no bar
// leaves the plot.
float fraction(const BarChart& chart, double value) {
  return value > 0 ? static_cast<float>(std::min(value / scale::top_of(chart.ticks), 1.0)) : 0;
}

// How many steps cover the width, rounded up: 50 over steps of 20 gives 3. It is at least 1, since
// callers take a remainder by it.
std::size_t steps_to_span(float width, float step) {
  return static_cast<std::size_t>(std::max(std::ceil(width / std::max(step, 1.0f)), 1.0f));
}

/// Every how many ticks a label fits under horizontal bars.
std::size_t tick_label_step(const BarChart& chart, Rect plot, float canvas_width) {
  float widest = 0;
  for (const auto& tick : chart.ticks) widest = std::max(widest, estimated_width(tick.label));
  // Five ticks have four gaps between them, so a plot 400 wide gives each 100; the lower limit
  // covers a single tick or none.
  const float room = plot.width / std::max(static_cast<float>(chart.ticks.size()) - 1, 1.0f);
  // The last label is pushed back by as much as it would leave the canvas.
  const float pushed_back = std::max(plot.right() + widest / 2 - canvas_width, 0.0f);
  // With gaps of 100, a widest label of 90 that is pushed back by 29 needs 119, so every second
  // tick is labelled.
  return steps_to_span(widest + pushed_back, room);
}

void draw_scale(Canvas& canvas, const BarChart& chart, Rect plot) {
  const auto step = tick_label_step(chart, plot, canvas.size().width);
  for (std::size_t index = 0; index < chart.ticks.size(); ++index) {
    const Tick& tick = chart.ticks[index];
    if (chart.vertical) {
      // y grows downwards, so the height is taken off the bottom.
      const float y = plot.bottom() - fraction(chart, tick.value) * plot.height;
      draw_grid_line(canvas, {plot.x, y}, {canvas.size().width, y});
      draw_side_label(canvas, tick.label, {plot.x - label_gap, y});
    } else {
      const float x = plot.x + fraction(chart, tick.value) * plot.width;
      draw_grid_line(canvas, {x, 0}, {x, plot.bottom()});
      if (index % step == 0) draw_axis_label(canvas, tick.label, {x, plot.bottom() + 6});
    }
  }
}

/// Where upright bars stand too close for a name each, only some are named.
void draw_category(Canvas& canvas, const BarChart& chart, Rect plot, std::size_t index, Rect rect) {
  const std::string& name = chart.bars[index].label;
  if (!chart.vertical)
    return draw_side_label(canvas, fit_label(name, 11, chart.label_width - 12), {plot.x - label_gap, rect.center().y});
  const float slot = slot_of(chart, plot);
  // Slots 10 wide need 3 to reach the least width of 22: bars 0, 3 and 6 are named, each name with
  // 3 * 10 - 4 = 26 to fit in.
  if (const auto step = steps_to_span(least_category_width, slot); index % step == 0)
    draw_axis_label(canvas, fit_label(name, label_size, slot * static_cast<float>(step) - 4),
                    {rect.center().x, plot.bottom() + 6});
}

// Only the distance across the bar counts, so pointing far above a short bar, or at one of no
// length, still finds it. A bar 20 wide answers up to 16 from its centre.
bool is_under(const BarChart& chart, Rect bar, std::optional<Point> pointer) {
  if (!pointer) return false;
  return chart.vertical ? std::abs(pointer->x - bar.center().x) <= bar.width / 2 + hover_reach
                        : std::abs(pointer->y - bar.center().y) <= bar.height / 2 + hover_reach;
}

void draw(Canvas& canvas, const BarChart& chart) {
  const Rect plot = plot_of(chart, canvas.size());
  draw_scale(canvas, chart, plot);

  // Kept until all bars are drawn, or later ones would paint over it. Where the reach of two bars
  // overlaps, the later bar's tooltip is shown.
  std::optional<Tooltip> tooltip;
  const auto rects = bar_rects(chart, canvas.size());
  for (std::size_t index = 0; index < rects.size(); ++index) {
    const Bar& bar = chart.bars[index];
    const Rect rect = rects[index];
    const bool hovered = is_under(chart, rect, canvas.pointer());
    draw_category(canvas, chart, plot, index, rect);
    // A bar of no length is not filled, but keeps its name and its tooltip.
    if (!rect.empty())
      canvas.fill(Path::rectangle(rect, chart.vertical ? Radii(6, 6, 0, 0) : Radii(0, 6, 6, 0)),
                  color::primary.faded(hovered ? 0.85f : 1));
    if (hovered)
      tooltip = {{rect.right(), chart.vertical ? rect.y : rect.center().y},
                 bar.label,
                 {{chart.value_name, bar.detail, color::primary}}};
  }
  if (tooltip) draw_tooltip(canvas, *tooltip);
}

}  // namespace

// Gives one rectangle for each bar in the same order, empty ones included, as `draw` pairs them by
// index. Upright bars narrow to leave a fifth of the slot free: in slots of 30 a thickness of 40
// becomes 24, and the second bar starts at 30 + 3 = 33 into the plot.
std::vector<Rect> bar_rects(const BarChart& chart, Size size) {
  const Rect plot = plot_of(chart, size);
  const float slot = slot_of(chart, plot);
  const float thickness = chart.vertical ? std::fmin(0.8f * slot, chart.thickness) : chart.thickness;
  std::vector<Rect> rects;
  for (const auto& bar : chart.bars) {
    const float start = static_cast<float>(rects.size()) * slot + (slot - thickness) / 2;
    const float length = fraction(chart, bar.value) * (chart.vertical ? plot.height : plot.width);
    rects.push_back(chart.vertical ? Rect{plot.x + start, plot.bottom() - length, thickness, length}
                                   : Rect{plot.x, start, length, thickness});
  }
  return rects;
}

// The chart moves into the closure, which can then draw it again after the caller's own is gone.
Element bar_chart(BarChart chart) {
  return canvas([chart = std::move(chart)](Canvas& canvas) { draw(canvas, chart); });
}

}  // namespace zr_ui::charts
