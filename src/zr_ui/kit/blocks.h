#pragma once

#include "zr_ui/kit/base.h"

namespace zr_ui::kit {

/// The title is said as it appears; or else, as `Role::Heading`, it is the heading of a page that has no other, where
/// reading starts as the page comes.
Element empty_state(Text title, Text description, Role title_role = Role::Alert);
Element card(Element content);
Element section_card(Text title, const OptionalText& description, Element content);
/// Row by row, in equally wide cells.
Element grid(Elements cells, std::size_t columns, float spacing);
/// Dealt in turn into columns of independent heights.
Element interleaved_columns(Elements cards, std::size_t columns);

/// Stands in for content that is loading.
Element panel(Length width, float height, float radius = 8);
Element message_box(Text message, Color ink = color::danger, Color tint = color::danger_soft);

struct DetailRow {
  std::string label;
  std::string value;
  bool strong = false;
};

Element detail_grid(const std::vector<DetailRow>& rows);
Element caption_value(Text caption, Text value);
/// Leaves out the rows whose value is blank, and is nothing when all are.
Element key_value_section(Text title, const std::vector<DetailRow>& pairs, bool two_columns);

}  // namespace zr_ui::kit
