#include "zr_gui/qt/paint.h"

#include "zr_base/text.h"
#include "zr_gui/qt/convert.h"
#include "zr_gui/qt/text.h"

namespace zr_gui::qt {
namespace {

using engine::Box;
using engine::Kind;
using engine::Node;

/// How far a shadow or a focus ring may reach beyond its box.
constexpr float overhang = 40;

class PainterCanvas final : public Canvas {
 public:
  PainterCanvas(QPainter& painter, const Theme& theme, const Box& box, std::optional<Point> pointer)
      : painter_(painter), theme_(theme), box_(box), pointer_(pointer) {}

  Size size() const override { return {box_.rect.width, box_.rect.height}; }
  std::optional<Point> pointer() const override {
    box_.follows_pointer = true;
    return pointer_;
  }
  void fill(const Path& path, Color color) override { painter_.fillPath(to_qt(path), to_qt(color, theme_)); }

  void fill(const Path& path, const Gradient& gradient) override {
    QLinearGradient brush(to_qt(gradient.from), to_qt(gradient.to));
    brush.setStops({{0, to_qt(gradient.from_color, theme_)}, {1, to_qt(gradient.to_color, theme_)}});
    painter_.fillPath(to_qt(path), brush);
  }

  void stroke(const Path& path, const Stroke& stroke) override {
    QPen pen(to_qt(stroke.color, theme_), stroke.width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    if (stroke.dash > 0) pen.setDashPattern({stroke.dash / stroke.width, stroke.dash / stroke.width});
    painter_.strokePath(to_qt(path), pen);
  }

  void write(const Label& label) override {
    constexpr float reach = 4096;
    const auto start = [](float at, Align align) {
      return at - (align == Align::Center ? reach / 2 : align == Align::End ? reach : 0);
    };
    painter_.setPen(to_qt(label.color, theme_));
    draw_text(painter_, std::string(label.text), label.font, 1,
              {start(label.at.x, label.align_x), start(label.at.y, label.align_y), reach, reach}, label.align_x,
              label.align_y);
  }

 private:
  QPainter& painter_;
  const Theme& theme_;
  const Box& box_;
  std::optional<Point> pointer_;
};

void apply(Look& look, const Tint& tint) {
  if (tint.fill) look.fill = tint.fill;
  if (tint.text) look.text = tint.text;
  if (tint.border) look.border = tint.border;
}

class ScenePainter {
 public:
  ScenePainter(QPainter& painter, const engine::Scene& scene, const Theme& theme, Sprites& sprites, Rect area)
      : painter_(painter),
        scene_(scene),
        theme_(theme),
        sprites_(sprites),
        area_(area),
        to_focus_(scene.trail_to(scene.focused())) {}

  void paint(const Box& box, Color ink) {
    if (box.rect.grown(overhang).within(box.clip).within(area_).empty()) return;
    const Node& node = box.node();
    const Look look = look_of(box);
    if (look.text) ink = look.text;
    const float opacity = node.opacity * (node.is_disabled() ? node.extras().disabled_opacity : 1);
    const bool clips = node.clips || node.is_field() || node.kind == Kind::Canvas;

    const auto outer_opacity = painter_.opacity();
    if (opacity < 1) painter_.setOpacity(outer_opacity * opacity);
    paint_box(box.rect, look);
    if (clips) {
      painter_.save();
      painter_.setClipRect(to_qt(node.is_field() ? box.content_rect().grown(2) : box.rect).toRect(), Qt::IntersectClip);
    }
    paint_content(box, look, ink);
    for (const auto& child : box.children) paint(child, ink);
    if (clips) painter_.restore();
    if (node.kind == Kind::Scroll) paint_scrollbars(box);
    if (scene_.shows_focus_ring(box)) paint_focus_ring(box, look.radius);
    if (opacity < 1) painter_.setOpacity(outer_opacity);
  }

 private:
  QColor color(Color color) const { return to_qt(color, theme_); }

  Look look_of(const Box& box) const {
    const Node& node = box.node();
    Look look = node.look;
    if (!node.own_extras || node.is_disabled()) return look;
    if (scene_.is_hovered(box)) apply(look, node.extras().hovered);
    if (scene_.is_pressed(box)) apply(look, node.extras().pressed);
    if (scene_.is_open(box) || (!node.is_button && holds_focused_field(box))) apply(look, node.extras().focused);
    return look;
  }

  /// A frame around a bare field shows the focus in its place.
  bool holds_focused_field(const Box& box) const {
    return !to_focus_.empty() && box.node().extras().focused.border && to_focus_.back()->node().is_field() &&
           std::ranges::find(to_focus_, &box) != to_focus_.end();
  }

  void paint_box(Rect rect, const Look& look) {
    if (rect.empty()) return;
    if (look.shadow.color)
      sprites_.draw_shadow(painter_, rect, std::max(look.radius.top_left, look.radius.bottom_right), look.shadow,
                           color(look.shadow.color), look.fill && look.fill.alpha == 1);
    if (look.fill || look.border)
      sprites_.draw_box(painter_, rect, look.radius, color(look.fill), color(look.border), look.border_width);
  }

  void paint_focus_ring(const Box& box, Radii radii) {
    // Where a ring around it would be cut off, as around a row as wide as its list, it runs just inside.
    const Rect around = box.rect.grown(3);
    const bool fits = around.within(box.clip) == around;
    const float radius = std::max(radii.top_left, 3.0f);
    const Rect ring = fits ? around : box.rect;
    const float ring_radius = fits ? radius + 3 : radius;
    paint_box(
        ring,
        {.border = theme_.focus_ring ? theme_.focus_ring : theme_.accent, .border_width = 2, .radius = ring_radius});
    if (theme_.focus_halo)
      paint_box(ring.grown(-2), {.border = theme_.focus_halo, .border_width = 1, .radius = ring_radius - 2});
  }

  void paint_scrollbars(const Box& area) {
    for (const auto& bar : scene_.scrollbars(area))
      paint_box(bar.thumb.grown(-1),
                {.fill = scene_.is_active(area, bar) ? theme_.active_scrollbar : theme_.scrollbar, .radius = pill});
  }

  void paint_content(const Box& box, const Look& look, Color ink) {
    const Node& node = box.node();
    const Rect inner = box.content_rect();
    switch (node.kind) {
      case Kind::Text:
        painter_.setPen(color(ink));
        return draw_text(painter_, node.text, node.font, node.max_lines, inner, node.x.align, node.y.align);
      case Kind::Input:
      case Kind::Editor: return paint_field(box, ink);
      case Kind::Glyph: return sprites_.draw_glyph(painter_, node.glyph, inner, color(ink));
      case Kind::Picture:
        return sprites_.draw_picture(painter_, *node.extras().picture, inner, node.fit, look.radius, color(look.text));
      case Kind::Canvas: return paint_canvas(box);
      default: return;
    }
  }

  void paint_field(const Box& box, Color ink) {
    const Node& node = box.node();
    if (box.identity == scene_.focused() && !node.text.empty()) return;
    std::string shown = node.text.empty() ? node.extras().placeholder : node.text;
    if (node.masked && !node.text.empty())
      shown = zr_base::text::encode(std::u32string(zr_base::text::char_count(shown), U'•'));
    painter_.setPen(color(node.text.empty() ? theme_.placeholder : ink));
    const bool one_line = node.kind == Kind::Input;
    const Rect area = box.content_rect();
    // A value longer than its field starts at its left and runs on under the edge, as the editor shows it when it
    // takes the focus, and is not cut short with an ellipsis.
    if (one_line && !node.text.empty()) {
      const float natural = engine::measure_text(shown, node.font, engine::unbounded, 1).width;
      if (natural > area.width) {
        painter_.save();
        painter_.setClipRect(to_qt(area), Qt::IntersectClip);
        draw_text(painter_, shown, node.font, 1, {area.x, area.y, natural + 1, area.height}, Align::Start,
                  Align::Center);
        painter_.restore();
        return;
      }
    }
    draw_text(painter_, shown, one_line ? node.font : with_natural_lines(node.font), one_line ? 1 : 0, area,
              node.x.align, one_line ? Align::Center : Align::Start);
  }

  void paint_canvas(const Box& box) {
    if (box.rect.width < 1 || box.rect.height < 1) return;
    auto pointer = scene_.is_hovered(box) ? scene_.pointer() : std::nullopt;
    if (pointer) pointer = Point{pointer->x - box.rect.x, pointer->y - box.rect.y};
    painter_.translate(box.rect.x, box.rect.y);
    painter_.setRenderHint(QPainter::Antialiasing);
    PainterCanvas canvas(painter_, theme_, box, pointer);
    box.node().extras().draw(canvas);
  }

  QPainter& painter_;
  const engine::Scene& scene_;
  const Theme& theme_;
  Sprites& sprites_;
  Rect area_;
  engine::Trail to_focus_;
};

}  // namespace

void paint_scene(QPainter& painter, const engine::Scene& scene, const Theme& theme, Sprites& sprites, Rect area) {
  painter.fillRect(to_qt(area), to_qt(theme.background, theme));
  ScenePainter scene_painter(painter, scene, theme, sprites, area);
  scene_painter.paint(scene.root(), theme.text);
  if (scene.menu()) scene_painter.paint(*scene.menu(), theme.text);
  if (scene.tooltip()) scene_painter.paint(*scene.tooltip(), theme.text);
}

}  // namespace zr_gui::qt
