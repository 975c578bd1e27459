#pragma once

#include "zr_gui/engine/node.h"

namespace zr_gui::engine {

/// Tells an element from one view to the next: made of its id, or of its place in the tree.
using Identity = std::uint64_t;

Identity identity_of(std::string_view id);
Identity identity_of(const Node& node, Identity parent, std::size_t place);

/// An element that has been given its size.
struct Box {
  Element element;
  Identity identity = 0;
  /// From the parent's corner, before scrolling.
  Point position;
  /// The size comes from layout, the place in the window from the Scene.
  Rect rect;
  /// The part of the window in which it can be seen.
  Rect clip;
  std::vector<Box> children;
  /// Of the first child of a windowed list.
  std::size_t first_row = 0;
  bool is_overlay = false;
  /// Of a canvas: its drawing asked where the pointer is, so it is drawn anew when that moves.
  mutable bool follows_pointer = false;

  const Node& node() const { return *element.node(); }
  Rect content_rect() const;
};

/// The room on one axis.
struct Span {
  float max = unbounded;
  /// All of it must be taken, whatever the element asks for.
  bool exact = false;
};

Box lay_out(const Element& element, Span width, Span height, Identity parent, std::size_t place);

/// Builds the rows from `first` to before `end` of a windowed list, keeping those it has, and drops the others.
void show_rows(Box& list, std::size_t first, std::size_t end);

/// Implemented with the text shaper.
Size measure_text(const std::string& text, const Font& font, float max_width, int max_lines);

}  // namespace zr_gui::engine
