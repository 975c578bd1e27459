#pragma once

#include <span>
#include <string>

#include "zr_gui/canvas.h"

/// Chart texts are never measured: their widths are estimated from their count of characters.
namespace zr_ui::charts {

inline constexpr float label_size = 12;

float estimated_width(std::string_view text, float size = label_size);
/// The text, or as much of it as fits with an ellipsis.
std::string fit_label(std::string_view text, float size, float width);

void draw_grid_line(zr_gui::Canvas& canvas, zr_gui::Point from, zr_gui::Point to);
/// Ends at `right`, in the middle of its height.
void draw_side_label(zr_gui::Canvas& canvas, std::string_view text, zr_gui::Point right);
/// Centred below `top`, unless it would leave the canvas.
void draw_axis_label(zr_gui::Canvas& canvas, std::string_view text, zr_gui::Point top);

struct TooltipRow {
  std::string_view name;
  std::string_view value;
  zr_gui::Color color;
};

struct Tooltip {
  zr_gui::Point anchor;
  std::optional<std::string_view> title;
  std::vector<TooltipRow> rows;
};

zr_gui::Rect tooltip_rect(const Tooltip& tooltip, zr_gui::Size frame);
void draw_tooltip(zr_gui::Canvas& canvas, const Tooltip& tooltip);

}  // namespace zr_ui::charts
