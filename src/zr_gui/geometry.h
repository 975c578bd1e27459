#pragma once

#include <algorithm>

/// Lengths are logical pixels.
namespace zr_gui {

struct Point {
  float x = 0;
  float y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  float width = 0;
  float height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  bool operator==(const Rect&) const = default;
  float right() const { return x + width; }
  float bottom() const { return y + height; }
  Point center() const { return {x + width / 2, y + height / 2}; }
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
  Rect grown(float by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }

  Rect within(const Rect& other) const {
    const float left = std::max(x, other.x), top = std::max(y, other.y);
    return {left, top, std::min(right(), other.right()) - left, std::min(bottom(), other.bottom()) - top};
  }
};

/// A number of pixels, `shrink`, `fill` or `portion(n)`.
struct Length {
  enum class Kind { Shrink, Fill, Fixed };

  constexpr Length(float pixels) : kind(Kind::Fixed), value(pixels) {}
  constexpr Length(Kind kind, float value) : kind(kind), value(value) {}

  Kind kind;
  float value;
};

/// As small as the content.
inline constexpr Length shrink{Length::Kind::Shrink, 0};
/// The free space, shared equally with siblings that fill. Along a scrolling axis it is as `shrink`.
inline constexpr Length fill{Length::Kind::Fill, 1};
constexpr Length portion(float shares) { return {Length::Kind::Fill, shares}; }

struct Padding {
  float top = 0;
  float right = 0;
  float bottom = 0;
  float left = 0;
};

enum class Align : unsigned char { Start, Center, End, Stretch };
enum class Side { Top, Right, Bottom, Left };
enum class Edge { North, South, East, West, NorthEast, NorthWest, SouthEast, SouthWest };

}  // namespace zr_gui
