#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "zr_gui/geometry.h"
#include "zr_gui/look.h"

namespace zr_gui {

struct Path {
  enum class Verb { Move, Line, Cubic, Close };
  struct Step {
    Verb verb;
    Point to;
    Point control1;
    Point control2;
  };

  static Path line(Point from, Point to);
  static Path rectangle(Rect rect, Radii radii = {});
  static Path circle(Point center, float radius);
  /// SVG path data with only absolute M, L, C and Z, each number followed by a blank.
  static Path parse(std::string_view data);

  Path& move_to(Point to);
  Path& line_to(Point to);
  Path& cubic_to(Point control1, Point control2, Point to);
  /// A quarter ellipse from the current point to `to`, bulging towards `corner`.
  Path& round_to(Point corner, Point to);
  Path& close();

  std::vector<Step> steps;
};

struct Gradient {
  Point from;
  Point to;
  Color from_color;
  Color to_color;
};

struct Stroke {
  Color color;
  float width = 1;
  /// The length of each dash and of each gap; 0 for a solid line.
  float dash = 0;
};

/// One line of text, placed by the point that `align_x` and `align_y` name.
struct Label {
  std::string_view text;
  Point at;
  Color color;
  Font font{.size = 12};
  Align align_x = Align::Start;
  Align align_y = Align::Start;
};

/// What a `canvas` element draws on. The origin is the element's top left corner.
class Canvas {
 public:
  virtual Size size() const = 0;
  /// Only while the pointer is over the element.
  virtual std::optional<Point> pointer() const = 0;

  virtual void fill(const Path& path, Color color) = 0;
  virtual void fill(const Path& path, const Gradient& gradient) = 0;
  virtual void stroke(const Path& path, const Stroke& stroke) = 0;
  virtual void write(const Label& label) = 0;

 protected:
  ~Canvas() = default;
};

/// A one-colour drawing on a grid of 24 units, in the form that Path::parse reads. The texts must be static.
struct Glyph {
  /// Drawn 2 units wide, with round caps and joins.
  std::string_view stroked;
  std::string_view filled;
};

}  // namespace zr_gui
