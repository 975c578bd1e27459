/*
 * Places and draws the texts, grid lines and tooltips that charts share. Widths come from
 * estimated_width, so fitting a label, keeping it on the canvas and sizing a tooltip agree with
 * each other but are approximate. tooltip_rect settles the box from the texts and the frame, and
 * draw_tooltip fills that box with the same padding and line height.
 */
#include "zr_ui/charts/labels.h"

#include <cmath>

#include "zr_base/numbers.h"
#include "zr_base/text.h"
#include "zr_ui/palette.h"

namespace zr_ui::charts {
namespace {

using namespace zr_gui;

constexpr float character_width = 0.56f;
constexpr float tooltip_line = 18;
constexpr float tooltip_padding = 10;

}  // namespace

// Counts characters, not bytes: ten at size 12 come to 67.2.
float estimated_width(std::string_view text, float size) {
  return static_cast<float>(zr_base::text::char_count(text)) * size * character_width;
}

std::string fit_label(std::string_view text, float size, float width) {
  if (width >= estimated_width(text, size)) return std::string(text);
  // One character of the room goes to the ellipsis. At size 12, a width of 50 has room for seven,
  // so six are kept; with room for one or none, the ellipsis stands alone.
  const auto keep = zr_base::saturating_cast<std::size_t>(width / (size * character_width));
  return std::string(zr_base::text::first_chars(text, keep > 1 ? keep - 1 : 0)) + "…";
}

void draw_grid_line(Canvas& canvas, Point from, Point to) {
  // Along the middle of its pixels, or it would be smeared over two rows of them.
  const auto sharp = [](Point point) { return Point{std::floor(point.x) + 0.5f, std::floor(point.y) + 0.5f}; };
  canvas.stroke(Path::line(sharp(from), sharp(to)), {color::border.faded(0.7f)});
}

void draw_side_label(Canvas& canvas, std::string_view text, Point right) {
  canvas.write(
      {.text = text, .at = right, .color = color::muted_text, .align_x = Align::End, .align_y = Align::Center});
}

void draw_axis_label(Canvas& canvas, std::string_view text, Point top) {
  const float half = estimated_width(text) / 2, width = canvas.size().width;
  // The right edge is tested first, so a label too wide for both sides ends at the right edge and
  // loses its beginning.
  const auto [x, align] = top.x + half > width ? std::pair(width, Align::End)
                          : half > top.x       ? std::pair(0.0f, Align::Start)
                                               : std::pair(top.x, Align::Center);
  canvas.write({.text = text, .at = {x, top.y}, .color = color::muted_text, .align_x = align});
}

Rect tooltip_rect(const Tooltip& tooltip, Size frame) {
  constexpr float least_width = 96, distance = 12;
  float content = std::max(least_width, tooltip.title ? estimated_width(*tooltip.title) + 4 : 0);
  // A row needs 16 for its colour square and the gap after it, and at least 18 between name and
  // value.
  for (const auto& row : tooltip.rows)
    content = std::max(content, 16 + estimated_width(row.name) + 18 + estimated_width(row.value));
  const float width = content + 2 * tooltip_padding;
  // The extra line makes up the space above and below: a title and two rows take 72, of which 10
  // stay free above the texts and 8 below.
  const float height = tooltip_line * static_cast<float>(tooltip.rows.size() + tooltip.title.has_value() + 1);

  const Point anchor = tooltip.anchor;
  // Right of the anchor, or left of it where the frame would be left; a box that fits on neither
  // side starts at 0.
  const float x =
      anchor.x + distance + width > frame.width ? std::max(anchor.x - distance - width, 0.0f) : anchor.x + distance;
  // The inner max keeps the upper bound from falling below 0 for a box higher than the frame, as
  // std::clamp needs ordered bounds.
  return {x, std::clamp(anchor.y - height / 2, 0.0f, std::max(frame.height - height, 0.0f)), width, height};
}

void draw_tooltip(Canvas& canvas, const Tooltip& tooltip) {
  const Rect box = tooltip_rect(tooltip, canvas.size());
  // The shadow, three lower than the box, comes first so that the box covers all but its lower
  // rim.
  canvas.fill(Path::rectangle({box.x, box.y + 3, box.width, box.height}, 8), black.faded(0.08f));
  canvas.fill(Path::rectangle(box, 8), color::surface);
  canvas.stroke(Path::rectangle(box, 8), {color::border.faded(0.6f)});

  constexpr Font normal{label_size, Weight::Normal, 1.2f}, medium{label_size, Weight::Medium, 1.2f};
  const float left = box.x + tooltip_padding;
  float y = box.y + tooltip_padding;
  // Writes the title at the current line and moves y on, so without a title the rows start at the
  // top.
  if (tooltip.title) canvas.write({*tooltip.title, {left, std::exchange(y, y + tooltip_line)}, color::text, medium});
  for (const auto& row : tooltip.rows) {
    canvas.fill(Path::rectangle({left, y + 2, 10, 10}, 2), row.color);
    canvas.write({row.name, {left + 16, y}, color::muted_text, normal});
    canvas.write({row.value, {box.right() - tooltip_padding, y}, color::text, medium, Align::End});
    y += tooltip_line;
  }
}

}  // namespace zr_ui::charts
