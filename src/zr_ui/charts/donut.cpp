/*
 * Draws a ring with a sector for each positive slice, sized by its share of the total, and a
 * tooltip for the sector under the pointer. The element owns its slices, and each drawing works
 * out the angles afresh. One Sector is moved round the ring: its outline is painted and its
 * contains tests the pointer, so both rest on the same angles.
 */
#include "zr_ui/charts/donut.h"

#include <cmath>
#include <numbers>

#include "zr_ui/charts/labels.h"
#include "zr_ui/palette.h"

namespace zr_ui::charts {
namespace {

using namespace zr_gui;

constexpr float full_turn = 2 * std::numbers::pi_v<float>;

struct Sector {
  Point center;
  float inner, outer, start, sweep;

  Path outline() const {
    // Arcs are made of straight pieces of at most two degrees: a quarter ring takes 45, and a
    // sliver still gets two.
    const int pieces = std::max(static_cast<int>(std::ceil(sweep / full_turn * 180)), 2);
    const auto at = [&](float radius, int piece) {
      const float angle = start + sweep * static_cast<float>(piece) / static_cast<float>(pieces);
      return Point{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
    };
    Path path = Path().move_to(at(outer, 0));
    for (int piece = 1; piece <= pieces; ++piece) path.line_to(at(outer, piece));
    for (int piece = pieces; piece >= 0; --piece) path.line_to(at(inner, piece));
    return path.close();
  }

  bool contains(Point point) const {
    const float dx = point.x - center.x, dy = point.y - center.y, distance = std::hypot(dx, dy);
    // atan2 gives -π to π, while the first sector starts at -π/2. An angle of -3 lies before that
    // start and is turned forward to about 3.28.
    float angle = std::atan2(dy, dx);
    while (angle < start) angle += full_turn;
    return distance >= inner && distance <= outer && angle <= start + sweep;
  }
};

void draw(Canvas& canvas, const std::vector<Slice>& slices) {
  double total = 0;
  for (const auto& slice : slices) total += std::fmax(slice.value, 0);
  // NaN has counted as 0 by now, so this stops an infinite total. With a total of 0 the loop skips
  // every slice, and nothing is divided by it.
  if (!std::isfinite(total)) return;

  const auto [width, height] = canvas.size();
  const float outer = std::min(width, height) / 2 - 2;
  Sector sector{{width / 2, height / 2}, 0.58f * outer, outer, -full_turn / 4, 0};
  std::optional<Tooltip> tooltip;
  for (std::size_t index = 0; index < slices.size(); ++index) {
    const Slice& slice = slices[index];
    if (!(slice.value > 0)) continue;
    // Moves the start past the last drawn sector and sets the new sweep. Values 1 and 3 give a
    // quarter and three quarters of a turn, the second starting at angle 0.
    sector.start += std::exchange(sector.sweep, static_cast<float>(slice.value / total) * full_turn);
    const Path outline = sector.outline();
    canvas.fill(outline, slice_color(index));
    canvas.stroke(outline, {color::surface, 2});
    if (const auto pointer = canvas.pointer(); pointer && sector.contains(*pointer))
      tooltip = {*pointer, std::nullopt, {{slice.label, slice.detail, slice_color(index)}}};
  }
  // After the loop, or later sectors would cover it.
  if (tooltip) draw_tooltip(canvas, *tooltip);
}

}  // namespace

Color slice_color(std::size_t position) {
  constexpr Color cycle[] = {color::primary, color::accent,     color::primary_text,
                             color::warning, color::muted_text, color::success};
  return cycle[position % std::size(cycle)];
}

Element donut_chart(std::vector<Slice> slices) {
  return canvas([slices = std::move(slices)](Canvas& canvas) { draw(canvas, slices); });
}

}  // namespace zr_ui::charts
