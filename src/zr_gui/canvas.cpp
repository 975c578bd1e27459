#include "zr_gui/canvas.h"

#include "zr_base/text.h"

namespace zr_gui {

Path Path::line(Point from, Point to) { return Path().move_to(from).line_to(to); }

Path Path::rectangle(Rect rect, Radii radii) {
  const float most = std::min(rect.width, rect.height) / 2;
  const float a = std::min(radii.top_left, most), b = std::min(radii.top_right, most);
  const float c = std::min(radii.bottom_right, most), d = std::min(radii.bottom_left, most);
  const float left = rect.x, top = rect.y, right = rect.right(), bottom = rect.bottom();
  Path path;
  path.move_to({left, top + a}).round_to({left, top}, {left + a, top});
  path.line_to({right - b, top}).round_to({right, top}, {right, top + b});
  path.line_to({right, bottom - c}).round_to({right, bottom}, {right - c, bottom});
  path.line_to({left + d, bottom}).round_to({left, bottom}, {left, bottom - d});
  return path.close();
}

Path Path::circle(Point center, float radius) {
  return rectangle(Rect{center.x, center.y, 0, 0}.grown(radius), radius);
}

Path Path::parse(std::string_view data) {
  const auto words = zr_base::text::words(data);
  auto word = words.begin();
  const auto number = [&] {
    return word == words.end() ? 0.0f : static_cast<float>(zr_base::text::parse_float(*word++).value_or(0));
  };
  const auto point = [&] { return Point{number(), number()}; };

  Path path;
  while (word != words.end()) {
    const char verb = (*word++).front();
    if (verb == 'M') path.move_to(point());
    if (verb == 'L') path.line_to(point());
    if (verb == 'Z') path.close();
    if (verb == 'C') {
      const Point control1 = point(), control2 = point();
      path.cubic_to(control1, control2, point());
    }
  }
  return path;
}

Path& Path::move_to(Point to) { return steps.push_back({Verb::Move, to}), *this; }
Path& Path::line_to(Point to) { return steps.push_back({Verb::Line, to}), *this; }
Path& Path::close() { return steps.push_back({Verb::Close}), *this; }

Path& Path::cubic_to(Point control1, Point control2, Point to) {
  return steps.push_back({Verb::Cubic, to, control1, control2}), *this;
}

Path& Path::round_to(Point corner, Point to) {
  constexpr float circular = 0.5523f;
  const auto towards_corner = [&](Point p) {
    return Point{p.x + (corner.x - p.x) * circular, p.y + (corner.y - p.y) * circular};
  };
  return to == corner ? *this : cubic_to(towards_corner(steps.back().to), towards_corner(to), to);
}

}  // namespace zr_gui
