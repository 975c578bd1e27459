/*
 * Draws a line chart of a current and an optional previous series, with axes, a filled area and a
 * tooltip at the point nearest the pointer. Plot turns indices and values into positions, and the
 * drawing, the label spacing and the focus stops all use it, so they agree for the same size. The
 * canvas paints axes, then series, then hover, each over the one before. An unpainted row of
 * focusable stops lies on top.
 */
#include "zr_ui/charts/trend.h"

#include <cmath>

#include <fmt/format.h>

#include "zr_base/numbers.h"
#include "zr_ui/charts/labels.h"
#include "zr_ui/palette.h"

namespace zr_ui::charts {
namespace {

using namespace zr_gui;
using Series = std::optional<double> TrendChartPoint::*;

// Leaves 76 on the left for the tick labels, 12 on the right, 8 above and 26 below for the axis
// labels. It refers to the chart without copying it, so the chart must outlive it.
struct Plot {
  Plot(const TrendChart& chart, Size size) : chart(chart), area{76, 8, size.width - 88, size.height - 34} {}

  // The first and last points lie on the plot's edges; a single one stands in the middle, which
  // also avoids dividing by 0.
  float x(std::size_t index) const {
    const auto count = chart.points.size();
    return area.x + area.width * (count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.5f);
  }
  // Canvas y grows downwards, so 0 lies at the bottom and the top tick at the area's top.
  float y(double value) const {
    return area.y + static_cast<float>(1 - value / scale::top_of(chart.ticks)) * area.height;
  }

  /// Empty for a series without values.
  Path series_path(Series series) const {
    std::vector<Point> points;
    for (const auto& point : chart.points) {
      // Stops rather than skips: the count of points gathered so far serves as the next index,
      // which holds only without gaps.
      if (!(point.*series) || !std::isfinite(*(point.*series))) break;
      points.push_back({x(points.size()), y(*(point.*series))});
    }
    Path path;
    if (!points.empty()) path.move_to(points.front());
    for (const auto& segment : scale::monotone_curve(points))
      path.cubic_to(segment.control1, segment.control2, segment.to);
    return path;
  }

  const TrendChart& chart;
  Rect area;
};

void draw_axes(Canvas& canvas, const Plot& plot) {
  for (const auto& tick : plot.chart.ticks) {
    const float y = plot.y(tick.value);
    draw_grid_line(canvas, {plot.area.x, y}, {plot.area.right(), y});
    draw_side_label(canvas, tick.label, {plot.area.x - 8, y});
  }
  // Never 0, or the loop below would not advance.
  const auto step = label_step(plot.chart, canvas.size().width);
  for (std::size_t index = 0; index < plot.chart.points.size(); index += step)
    draw_axis_label(canvas, plot.chart.points[index].axis_label, {plot.x(index), plot.area.bottom() + 8});
}

void draw_series(Canvas& canvas, const Plot& plot) {
  if (plot.chart.previous_name)
    canvas.stroke(plot.series_path(&TrendChartPoint::previous), {color::muted_text, 1.5f, 5});
  const Path line = plot.series_path(&TrendChartPoint::current);
  if (line.steps.empty()) return;
  const float floor = plot.area.bottom();
  // The area is closed on a copy of the line, straight down from its last point and back along the
  // floor, so that the stroke below follows the curve alone and not the sides. A series that ends
  // early is filled only up to its end.
  canvas.fill(Path(line).line_to({line.steps.back().to.x, floor}).line_to({plot.x(0), floor}).close(),
              Gradient{{0, plot.area.y}, {0, floor}, color::primary.faded(0.28f), color::primary.faded(0.02f)});
  canvas.stroke(line, {color::primary, 2.5f});
}

// There must be at least one point, since the search starts from the first; trend_chart checks
// this. On a tie the earlier point wins.
void draw_hover(Canvas& canvas, const Plot& plot, Point pointer) {
  const TrendChart& chart = plot.chart;
  std::size_t nearest = 0;
  for (std::size_t index = 1; index < chart.points.size(); ++index)
    if (std::abs(plot.x(index) - pointer.x) < std::abs(plot.x(nearest) - pointer.x)) nearest = index;

  const TrendChartPoint& point = chart.points[nearest];
  // Without a current value the tooltip stands at the previous one, and without either at the
  // floor. The dot is drawn only for a current value.
  const Point marker{plot.x(nearest), plot.y(point.current.value_or(point.previous.value_or(0)))};
  canvas.stroke(Path::line({marker.x, plot.area.y}, {marker.x, plot.area.bottom()}), {color::muted_text, 1, 4});
  if (point.current) {
    canvas.fill(Path::circle(marker, 4), color::primary);
    canvas.stroke(Path::circle(marker, 4), {color::surface, 2});
  }

  // The tooltip holds views into the chart's strings, so it must not outlive this drawing.
  Tooltip tooltip{marker, point.title};
  if (point.current_text) tooltip.rows.push_back({chart.current_name, *point.current_text, color::primary});
  if (chart.previous_name && point.previous_text)
    tooltip.rows.push_back({*chart.previous_name, *point.previous_text, color::muted_text});
  draw_tooltip(canvas, tooltip);
}

}  // namespace

std::size_t label_step(const TrendChart& chart, float width) {
  if (chart.points.size() < 2) return 1;
  float widest = 0;
  for (const auto& point : chart.points) widest = std::max(widest, estimated_width(point.axis_label));
  // Only x is asked of this plot, so its height does not matter.
  const Plot plot(chart, {width, 0});
  // The 24 is the least gap between labels. Thirteen points at width 688 lie 50 apart; labels of
  // five characters need 33.6 + 24 = 57.6, so every second one is drawn.
  const auto step = zr_base::saturating_cast<std::size_t>(std::ceil((widest + 24) / (plot.x(1) - plot.x(0))));
  return std::clamp<std::size_t>(step, 1, chart.points.size());
}

/// What the keyboard and screen readers reach of the chart: a stop over each point, read by its period and values, as
/// wide as the distance between two points so that the focus ring stands around its point. Tab comes to the first, and
/// the arrows go on from there.
Element point_stops(const TrendChart& chart) {
  std::vector<std::string> names;
  for (const TrendChartPoint& point : chart.points) {
    std::string name = point.title;
    if (point.current_text) name += fmt::format(", {} {}", chart.current_name, *point.current_text);
    if (chart.previous_name && point.previous_text)
      name += fmt::format(", {} {}", *chart.previous_name, *point.previous_text);
    names.push_back(std::move(name));
  }
  // Owns its copies, since the row is built from them for the size it is given, after this
  // function's arguments may be gone.
  struct Stops {
    TrendChart chart;
    std::vector<std::string> names;
  };
  const auto build = [](const Stops& shown, Size room) {
    const Plot plot(shown.chart, room);
    const std::size_t count = shown.names.size();
    const float step = count > 1 ? plot.x(1) - plot.x(0) : plot.area.width;
    // Half a step before the first point, so that the stops centre on their points: with x(0) at
    // 76 and a step of 50, the first reaches from 51 to 101. A single stop covers the plot's
    // width.
    Element stops = row().width(fill).height(fill).padding({.left = std::max(plot.x(0) - step / 2, 0.0f)});
    for (std::size_t index = 0; index < count; ++index) {
      Element stop = space(step, fill).role(Role::Text).label(shown.names[index]).focusable();
      stops.push(index == 0 ? stop : stop.skip_focus());
    }
    return stops;
  };
  return responsive({Stops{chart, std::move(names)}, build});
}

Element trend_chart(TrendChart chart) {
  // Before the chart is moved into the drawing below, which would leave nothing to read.
  Element stops = point_stops(chart);
  const auto draw = [chart = std::move(chart)](Canvas& canvas) {
    const Plot plot(chart, canvas.size());
    draw_axes(canvas, plot);
    draw_series(canvas, plot);
    if (canvas.pointer() && !chart.points.empty()) draw_hover(canvas, plot, *canvas.pointer());
  };
  return stack({canvas(draw).cursor(Cursor::Crosshair), std::move(stops)});
}

}  // namespace zr_ui::charts
