#pragma once

#include <limits>

#include "zr_gui/element.h"

namespace zr_gui::engine {

inline constexpr float unbounded = std::numeric_limits<float>::infinity();
inline constexpr float scrollbar_breadth = 10;

enum class Kind : std::uint8_t {
  Row,
  Column,
  Wrap,
  Stack,
  Container,
  OverlayHost,
  Scroll,
  Responsive,
  Windowed,
  Text,
  Input,
  Editor,
  Glyph,
  Picture,
  Canvas,
};

/// What few elements have, kept apart so that the others stay small.
struct Extras {
  std::string id;
  std::string label;
  std::string description;
  std::string page;
  std::optional<bool> expanded;
  bool busy = false;
  Tint hovered, pressed, focused;
  float disabled_opacity = 1;
  Action on_press;
  Element menu;
  Element tooltip;
  Side tooltip_side = Side::Top;
  float tooltip_gap = 0;
  std::string hovered_with;
  Elements overlays;
  std::shared_ptr<const MouseEvents> mouse;

  std::string placeholder;
  std::function<void(std::string)> on_input;
  Action on_submit;
  std::function<void(bool)> on_focus;

  std::function<void(Viewport)> on_scroll;
  std::string scrolls_with;
  std::function<void(std::size_t, std::size_t)> on_visible;
  std::function<Element(Size)> build;
  std::function<Element(std::size_t)> build_row;
  std::size_t row_count = 0;
  std::size_t rows_in_all = 0;
  /// Told how many rows it has in all, however many of them are loaded.
  bool counted = false;
  /// Of a windowed list of lines of items.
  std::size_t items_in_all = 0, items_per_line = 1;
  float row_height = 0;
  std::function<void(Canvas&)> draw;
  std::optional<Picture> picture;
};

/// One axis of an element's box.
struct Axis {
  std::optional<Length> length;
  float min = 0;
  float max = unbounded;
  Align align = Align::Start;
  bool child_fills = false;
  bool scrolls = false;

  bool fills() const { return length ? length->kind == Length::Kind::Fill : child_fills; }
  bool is_fixed() const { return length && length->kind == Length::Kind::Fixed; }
  float shares() const { return length ? length->value : 1; }
};

struct Node {
  Kind kind;
  Axis x, y;
  Padding padding;
  float spacing = 0;
  std::optional<float> line_spacing;
  Elements children;

  Look look;
  float opacity = 1;
  std::string text;
  Font font;
  int max_lines = 0;
  Glyph glyph;

  Role role = Role::None;
  Cursor cursor = Cursor::Auto;
  Fit fit = Fit::Contain;
  bool is_button = false;
  bool is_opaque = false;
  bool clips = false;
  bool checked = false;
  /// It was told whether it is checked: a button that is on or off, such as a filter that is chosen.
  bool checkable = false;
  bool masked = false;
  bool skips_focus = false;
  bool hands_focus_on = false;
  bool focusable = false;
  bool keeps_offset = false;
  bool is_region = false;
  bool bar_over_content = false;
  bool stretches_content = false;
  /// A text that fills in a row, but leaves its siblings only the room it does not need on one line.
  bool keeps_line = false;
  /// It holds a scroll area, so it can give up height to its siblings.
  bool yields_height = false;

  std::shared_ptr<Extras> own_extras;

  const Extras& extras() const;
  bool is_field() const { return kind == Kind::Input || kind == Kind::Editor; }
  bool is_disabled() const {
    return is_field() ? !extras().on_input : is_button && !extras().on_press && !extras().menu;
  }
  bool takes_focus() const { return (is_button || is_field() || focusable) && !is_disabled(); }
};

}  // namespace zr_gui::engine
