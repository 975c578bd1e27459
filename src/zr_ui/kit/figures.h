/*
 * Declares the builders for figures and for the parts around a chart; they take values as finished
 * text and format no numbers.
 */
#pragma once

#include "zr_ui/kit/badges.h"

namespace zr_ui::kit {

struct Figure {
  std::string label;
  std::string value;
  // When there is none, the line is left out.
  OptionalText caption;
};

Element icon_square(Icon shown);
Element kpi_card(Icon shown, const Figure& figure, const std::optional<BadgeChange>& change, bool compact);
Element stat_tile(const Figure& figure, std::optional<Icon> shown = {});
Element figure_block(const Figure& figure, bool alert);

Element legend_item(Color swatch, Text label);
Element chart_placeholder(float body_height);
Element chart_empty(Text message, float height);

}  // namespace zr_ui::kit
