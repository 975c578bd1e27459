#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace zr_gui {

/// A fixed colour, or a place in the theme that is looked up when painting, so that views need not know the theme.
struct Color {
  enum class Kind : std::uint8_t { None, Fixed, Themed };

  Kind kind = Kind::None;
  std::uint32_t value = 0;
  float alpha = 1;

  bool operator==(const Color&) const = default;
  constexpr explicit operator bool() const { return kind != Kind::None; }
  constexpr Color faded(float factor) const { return {kind, value, alpha * factor}; }
};

constexpr Color rgb(std::uint32_t hex, float alpha = 1) { return {Color::Kind::Fixed, hex, alpha}; }
constexpr Color themed(std::uint32_t place) { return {Color::Kind::Themed, place}; }
inline constexpr Color white = rgb(0xffffff);
inline constexpr Color black = rgb(0x000000);

struct Theme {
  /// 0xRRGGBB for each place.
  std::span<const std::uint32_t> colors;
  Color background;
  Color text;
  /// Of the selection, and of the focus ring where no ring is given.
  Color accent;
  /// The focus ring is two bands, so that one of them stands out on whatever lies around it: the ring outside, and
  /// the halo between it and the control.
  Color focus_ring;
  Color focus_halo;
  Color placeholder;
  Color scrollbar;
  Color active_scrollbar;
};

struct Radii {
  constexpr Radii(float all = 0) : Radii(all, all, all, all) {}
  constexpr Radii(float top_left, float top_right, float bottom_right, float bottom_left)
      : top_left(top_left), top_right(top_right), bottom_right(bottom_right), bottom_left(bottom_left) {}

  float top_left, top_right, bottom_right, bottom_left;
};

/// Fully rounded ends.
inline constexpr float pill = 9999;

struct Shadow {
  Color color;
  float drop = 0;
  float blur = 0;
};

/// How an element's box is painted. Texts and icons inside it that have no colour of their own take `text`.
struct Look {
  Color fill;
  Color text;
  Color border;
  float border_width = 1;
  Radii radius;
  Shadow shadow;
};

/// The colours that change with the pointer or the focus; one that is not given stays as at rest.
struct Tint {
  Color fill;
  Color text;
  Color border;
};

struct Style {
  Look rest;
  Tint hovered;
  /// Laid over `hovered`.
  Tint pressed;
  /// A field that is being edited, or a button whose menu is open.
  Tint focused;
  /// A button without an action, or a field that takes no input, is painted with this opacity.
  float disabled_opacity = 1;
};

enum class Weight : std::uint16_t { Normal = 400, Medium = 500, Semibold = 600, Bold = 700 };

struct Font {
  float size = 14;
  Weight weight = Weight::Normal;
  float line_height = 1.3f;
  bool struck = false;
  bool operator==(const Font&) const = default;
};

}  // namespace zr_gui
