#include "zr_gui/qt/paint.h"

#include <bit>
#include <cmath>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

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

/// What the painter and the recorder of what it shows both decide alike.
class SceneReading {
 public:
  SceneReading(const engine::Scene& scene)
      : scene_(scene), to_focus_(scene.trail_to(scene.focused())), marked_field_(marked_field(to_focus_)) {}

  Look look_of(const Box& box) const {
    const Node& node = box.node();
    Look look = node.look;
    if (!node.own_extras || node.is_disabled()) return look;
    if (scene_.is_hovered(box)) apply(look, node.extras().hovered);
    if (scene_.is_pressed(box)) apply(look, node.extras().pressed);
    if (scene_.is_open(box) || (!node.is_button && holds_focused_field(box))) apply(look, node.extras().focused);
    return look;
  }

  static float opacity_of(const Node& node) {
    return node.opacity * (node.is_disabled() ? node.extras().disabled_opacity : 1);
  }
  static bool clips(const Node& node) { return node.clips || node.is_field() || node.kind == Kind::Canvas; }
  static Rect clip_of(const Box& box) { return box.node().is_field() ? box.content_rect().grown(2) : box.rect; }
  static bool is_culled(const Box& box, Rect area) {
    return box.rect.grown(overhang).within(box.clip).within(area).empty();
  }

  struct Ring {
    Rect rect;
    float radius;
  };
  /// Where the focus is marked with a ring: on a button or row that keys reached, on the field where the user types
  /// however it was reached, and on the heading of a page that keys opened, where reading starts. The field's own
  /// border is too faint to find it by.
  bool shows_focus_ring(const Box& box) const {
    return scene_.shows_focus_ring(box) || (marked_field_ && box.identity == marked_field_) ||
           (box.identity && box.identity == scene_.marked_heading());
  }

  /// Where a ring around it would be cut off, as around a row as wide as its list or a link at the top of a page that
  /// scrolls, it runs along the edge of what shows on that side only, and still around the box on the others: inside
  /// the box all round, it would cover the first and last letters of a box as wide as its words. So a row scrolled to
  /// the edge of its list has its ring drawn anew.
  ///
  /// Around bare words, as a page's heading, it stands farther out at the sides, where the letters run to the box's
  /// edges, and nearer above and below, where the line's own spacing leaves room and the line under it stands close.
  ///
  /// A scroll bar counts as such an edge: it is painted over what its area holds, and its thumb would cover the ring of
  /// a row beside it.
  ///
  /// The halves of a row whose figures scroll apart from its name are ringed as one, round what shows of both.
  Ring focus_ring_of(const Box& box, Radii radii) const {
    const engine::Trail together = scene_.together_with(box);
    Rect rect = together.empty() ? box.rect : box.rect.within(box.clip);
    Rect room = clear_of_scrollbars(box);
    // Round several, the ring may run as far as the outermost of them may show on each side.
    Rect leftmost = rect, rightmost = rect, room_left = room, room_right = room;
    for (const Box* other : together) {
      const Rect shown = other->rect.within(other->clip), clear = clear_of_scrollbars(*other);
      if (shown.empty()) continue;
      rect = bounding(rect, shown);
      if (shown.x < leftmost.x) leftmost = shown, room_left = clear;
      if (shown.right() > rightmost.right()) rightmost = shown, room_right = clear;
      room.y = std::max(room.y, clear.y);
      room.height = std::min(room.bottom(), clear.bottom()) - room.y;
    }
    room.x = room_left.x;
    room.width = room_right.right() - room.x;
    const Rect around =
        box.node().kind == Kind::Text ? Rect{rect.x - 6, rect.y - 1, rect.width + 12, rect.height + 2} : rect.grown(3);
    const float radius = std::max(radii.top_left, 3.0f);
    const Rect shown = around.within(room);
    if (shown == around) return {around, radius + 3};
    return {shown.empty() ? box.rect : shown, radius};
  }

 protected:
  /// Of a ring round several boxes side by side, the part that this one paints: what lies above and below what shows of
  /// it, and beyond it on a side where no other stands. Each paints its own part, since a box that is painted after
  /// another, as what a scroll area holds, would cover the other's.
  Rect ring_band(const Box& box, Rect ring) const {
    if (scene_.together_with(box).empty()) return ring;
    const Rect shown = box.rect.within(box.clip);
    const float left = shown.x <= ring.x + 3 ? ring.x : shown.x;
    const float right = shown.right() >= ring.right() - 3 ? ring.right() : shown.right();
    return {left, ring.y, std::max(right - left, 0.0f), ring.height};
  }

  static Rect bounding(Rect one, Rect other) {
    if (other.empty()) return one;
    if (one.empty()) return other;
    const float left = std::min(one.x, other.x), top = std::min(one.y, other.y);
    return {left, top, std::max(one.right(), other.right()) - left, std::max(one.bottom(), other.bottom()) - top};
  }

  /// What shows of the box, less the bars of the scroll areas that it lies in.
  Rect clear_of_scrollbars(const Box& box) const {
    Rect clip = box.clip;
    for (const Box* area : scene_.trail_to(box.identity)) {
      if (area == &box) continue;
      for (const auto& bar : scene_.scrollbars(*area)) {
        if (bar.vertical && bar.track.x > clip.x) clip.width = std::min(clip.right(), bar.track.x) - clip.x;
        if (!bar.vertical && bar.track.y > clip.y) clip.height = std::min(clip.bottom(), bar.track.y) - clip.y;
      }
    }
    return clip;
  }

  /// A frame around a bare field shows the focus in its place.
  bool holds_focused_field(const Box& box) const {
    return !to_focus_.empty() && box.node().extras().focused.border && to_focus_.back()->node().is_field() &&
           std::ranges::find(to_focus_, &box) != to_focus_.end();
  }

  const engine::Scene& scene_;
  engine::Trail to_focus_;

 private:
  /// The focused field, or the frame nearest it that shows the focus in its place.
  static engine::Identity marked_field(const engine::Trail& to_focus) {
    if (to_focus.empty() || !to_focus.back()->node().is_field()) return 0;
    const auto frame = std::find_if(to_focus.rbegin(), to_focus.rend(),
                                    [](const Box* box) { return bool(box->node().extras().focused.border); });
    return frame == to_focus.rend() ? to_focus.back()->identity : (*frame)->identity;
  }

  engine::Identity marked_field_;
};

class ScenePainter : SceneReading {
 public:
  /// With `sprites_only`, it goes through the drawing only for the sprites that it asks for, and writes no text.
  ScenePainter(QPainter& painter, const engine::Scene& scene, const Theme& theme, Sprites& sprites, Rect area,
               bool sprites_only = false)
      : SceneReading(scene),
        painter_(painter),
        theme_(theme),
        sprites_(sprites),
        area_(area),
        sprites_only_(sprites_only) {}

  void paint(const Box& box, Color ink) {
    if (is_culled(box, area_)) return;
    const Node& node = box.node();
    const Look look = look_of(box);
    if (look.text) ink = look.text;
    const float opacity = opacity_of(node);
    const bool clips = SceneReading::clips(node);

    const auto outer_opacity = painter_.opacity();
    if (opacity < 1) painter_.setOpacity(outer_opacity * opacity);
    paint_box(box.rect, look);
    if (clips) {
      painter_.save();
      painter_.setClipRect(to_qt(clip_of(box)).toRect(), Qt::IntersectClip);
    }
    paint_content(box, look, ink);
    for (const auto& child : box.children) paint(child, ink);
    if (clips) painter_.restore();
    if (node.kind == Kind::Scroll) paint_scrollbars(box);
    if (shows_focus_ring(box)) paint_focus_ring(box, look.radius);
    if (opacity < 1) painter_.setOpacity(outer_opacity);
  }

 private:
  QColor color(Color color) const { return to_qt(color, theme_); }

  void paint_box(Rect rect, const Look& look) {
    if (rect.empty()) return;
    if (look.shadow.color)
      sprites_.draw_shadow(painter_, rect, std::max(look.radius.top_left, look.radius.bottom_right), look.shadow,
                           color(look.shadow.color), look.fill && look.fill.alpha == 1);
    if (look.fill || look.border)
      sprites_.draw_box(painter_, rect, look.radius, color(look.fill), color(look.border), look.border_width);
  }

  void paint_focus_ring(const Box& box, Radii radii) {
    const auto [ring, ring_radius] = focus_ring_of(box, radii);
    painter_.save();
    painter_.setClipRect(to_qt(ring_band(box, ring)), Qt::IntersectClip);
    paint_box(
        ring,
        {.border = theme_.focus_ring ? theme_.focus_ring : theme_.accent, .border_width = 2, .radius = ring_radius});
    if (theme_.focus_halo)
      paint_box(ring.grown(-2), {.border = theme_.focus_halo, .border_width = 1, .radius = ring_radius - 2});
    painter_.restore();
  }

  void paint_scrollbars(const Box& area) {
    for (const auto& bar : scene_.scrollbars(area))
      paint_box(bar.thumb.grown(-1),
                {.fill = scene_.is_active(area, bar) ? theme_.active_scrollbar : theme_.scrollbar, .radius = pill});
  }

  void paint_content(const Box& box, const Look& look, Color ink) {
    const Node& node = box.node();
    const Rect inner = box.content_rect();
    if (sprites_only_ && node.kind != Kind::Glyph) return;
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
  const Theme& theme_;
  Sprites& sprites_;
  Rect area_;
  bool sprites_only_;
};

/// Adds up whatever decides a mark's pixels.
class Print {
 public:
  Print& add(std::uint64_t value) {
    value_ = (value_ ^ value) * 0x100000001b3ull;
    value_ ^= value_ >> 29;
    return *this;
  }
  Print& add(float value) { return add(std::uint64_t{std::bit_cast<std::uint32_t>(value)}); }
  Print& add(bool value) { return add(std::uint64_t{value}); }
  Print& add(std::string_view text) { return add(std::uint64_t{std::hash<std::string_view>{}(text)}); }
  Print& add(const Color& color) {
    return add(std::uint64_t{static_cast<std::uint8_t>(color.kind)} << 32 | color.value).add(color.alpha);
  }
  Print& add(const Radii& radii) {
    return add(radii.top_left).add(radii.top_right).add(radii.bottom_right).add(radii.bottom_left);
  }
  /// The place within a pixel and the size, which do not change when the rectangle moves by whole pixels.
  Print& add(const Rect& rect) {
    return add(rect.x - std::floor(rect.x)).add(rect.y - std::floor(rect.y)).add(rect.width).add(rect.height);
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ull;
};

/// Room for what a text or an edge may spill beyond its box.
constexpr float spill = 6;

QRect whole_pixels_around(Rect rect) { return to_qt(rect).toAlignedRect(); }

/// Walks the scene as the painter does, and notes each box that it would paint.
class SceneRecorder : SceneReading {
 public:
  SceneRecorder(const engine::Scene& scene, Shown& shown)
      : SceneReading(scene), shown_(shown), window_{0, 0, scene.size().width, scene.size().height} {}

  void record(const Box& box, Color ink, float opacity, QRect clip, std::optional<QRect> local_clip, int area) {
    if (is_culled(box, window_)) return;
    const Node& node = box.node();
    const Look look = look_of(box);
    if (look.text) ink = look.text;
    opacity *= opacity_of(node);
    shown_.marks.push_back(mark_of(box, look, ink, opacity, local_clip, area));

    if (clips(node)) {
      const QRect own = to_qt(clip_of(box)).toRect();
      clip &= own;
      local_clip = local_clip ? *local_clip & own : own;
    }
    int inner_area = area;
    if (node.kind == Kind::Scroll) {
      const Point offset = scene_.offset(box.identity);
      inner_area = static_cast<int>(shown_.areas.size());
      shown_.areas.push_back({box.identity, clip, QPoint(qRound(offset.x), qRound(offset.y)), area, shown_.marks.size(),
                              shown_.marks.size()});
      local_clip.reset();
    }
    for (const auto& child : box.children) record(child, ink, opacity, clip, local_clip, inner_area);
    if (node.kind == Kind::Scroll) {
      shown_.areas[inner_area].end = shown_.marks.size();
      for (const auto& bar : scene_.scrollbars(box)) {
        Print print;
        print.add(std::string_view("scrollbar")).add(bar.thumb).add(scene_.is_active(box, bar)).add(opacity);
        const QRect reach = whole_pixels_around(bar.thumb.grown(2));
        shown_.marks.push_back({reach, std::nullopt, print.value(), area, reach});
      }
    }
    if (shows_focus_ring(box)) {
      Print print;
      const Ring ring = focus_ring_of(box, look.radius);
      print.add(std::string_view("focus ring")).add(ring.rect).add(ring.radius).add(opacity);
      const QRect reach = whole_pixels_around(ring_band(box, ring.rect).grown(spill));
      shown_.marks.push_back({reach, local_clip, print.value(), area, reach});
    }
  }

 private:
  Shown::Mark mark_of(const Box& box, const Look& look, Color ink, float opacity, std::optional<QRect> local_clip,
                      int area) const {
    const Node& node = box.node();
    Print print;
    print.add(std::uint64_t{static_cast<std::uint8_t>(node.kind)}).add(box.rect).add(clips(node)).add(opacity);
    print.add(look.fill).add(look.text).add(look.border).add(look.border_width).add(look.radius);
    print.add(look.shadow.color).add(look.shadow.drop).add(look.shadow.blur).add(ink);
    const Rect inner = box.content_rect();
    print.add(inner.x - box.rect.x).add(inner.y - box.rect.y).add(inner.width).add(inner.height);
    switch (node.kind) {
      case Kind::Text:
      case Kind::Input:
      case Kind::Editor:
        print.add(std::string_view(node.text)).add(node.font.size).add(node.font.line_height).add(node.font.struck);
        print.add(std::uint64_t{static_cast<std::uint8_t>(node.font.weight)}).add(std::uint64_t(node.max_lines));
        print.add(std::uint64_t{static_cast<std::uint8_t>(node.x.align)} << 8 |
                  static_cast<std::uint8_t>(node.y.align));
        if (node.is_field())
          print.add(std::string_view(node.extras().placeholder)).add(node.masked).add(box.identity == scene_.focused());
        break;
      case Kind::Glyph:
        print.add(std::uint64_t(reinterpret_cast<std::uintptr_t>(node.glyph.stroked.data())));
        print.add(std::uint64_t(reinterpret_cast<std::uintptr_t>(node.glyph.filled.data())));
        break;
      case Kind::Picture:
        print.add(node.extras().picture->id()).add(std::uint64_t{static_cast<std::uint8_t>(node.fit)});
        break;
      // What a drawing shows is its own: it is painted again whenever anything is.
      case Kind::Canvas: print.add(++drawings_); break;
      default: break;
    }

    const bool shadowed = static_cast<bool>(look.shadow.color);
    const float shade = shadowed ? look.shadow.blur + std::abs(look.shadow.drop) : 0;
    Shown::Mark mark{whole_pixels_around(box.rect.grown(spill + shade)), local_clip, print.value(), area};
    mark.extent = whole_pixels_around(box.rect.grown(shade));
    if (node.kind == Kind::Picture) mark.picture = node.extras().picture->id();
    const bool draws_content = node.kind >= Kind::Text;
    // A faded or see-through box lets the corners of its shadow show.
    if (draws_content || (shadowed && (opacity < 1 || look.fill.alpha < 1 || !look.fill))) return mark;
    if (!look.fill && !look.border && !shadowed) {
      mark.under = Shown::Under::Nothing;
      return mark;
    }
    // As the box is drawn: on whole pixels, with corners as wide as the largest radius.
    const float half = std::min(box.rect.width, box.rect.height) / 2;
    const float radius =
        std::max({look.radius.top_left, look.radius.top_right, look.radius.bottom_right, look.radius.bottom_left});
    const int border = look.border ? static_cast<int>(std::ceil(look.border_width)) : 0;
    const auto pixel = [](float at) { return static_cast<int>(std::floor(at + 0.5f)); };
    const QRect whole(QPoint(pixel(box.rect.x), pixel(box.rect.y)),
                      QPoint(pixel(box.rect.right()) - 1, pixel(box.rect.bottom()) - 1));
    mark.under = Shown::Under::Fill;
    mark.solid = whole.adjusted(border, border, -border, -border);
    mark.corner = std::max(static_cast<int>(std::ceil(std::min(radius, half))) - border, 0);
    return mark;
  }

  Shown& shown_;
  Rect window_;
  inline static std::uint64_t drawings_ = 0;
};

}  // namespace

void paint_scene(QPainter& painter, const engine::Scene& scene, const Theme& theme, Sprites& sprites, Rect area) {
  painter.fillRect(to_qt(area), to_qt(theme.background, theme));
  ScenePainter scene_painter(painter, scene, theme, sprites, area);
  scene_painter.paint(scene.root(), theme.text);
  if (scene.menu()) scene_painter.paint(*scene.menu(), theme.text);
  if (scene.tooltip()) scene_painter.paint(*scene.tooltip(), theme.text);
}

bool fill_on_threads(QImage& image, QColor color) {
  QRgb pixel = 0;
  switch (image.format()) {
    case QImage::Format_RGB32: pixel = 0xff000000 | color.rgb(); break;
    case QImage::Format_ARGB32: pixel = color.rgba(); break;
    case QImage::Format_ARGB32_Premultiplied: pixel = qPremultiply(color.rgba()); break;
    default: return false;
  }
  // Once, here: from a thread, it could copy an image that is shared.
  uchar* const bits = image.bits();
  const qsizetype pitch = image.bytesPerLine();
  const int width = image.width(), height = image.height();
  const auto fill_rows = [=](int from, int to) {
    for (int y = from; y < to; ++y) std::fill_n(reinterpret_cast<QRgb*>(bits + y * pitch), width, pixel);
  };
  constexpr int bands = 4;
  std::vector<std::jthread> threads;
  for (int band = 1; band < bands; ++band) try {
      threads.emplace_back(fill_rows, height * band / bands, height * (band + 1) / bands);
    } catch (const std::system_error&) {
      // What no thread took is filled here.
      fill_rows(height * band / bands, height);
      break;
    }
  fill_rows(0, height / bands);
  return true;
}

void make_sprites_ahead(const engine::Scene& scene, const Theme& theme, Sprites& sprites, float scale) {
  if (theme.colors.empty()) return;
  sprites.make_ahead(scale, [&](QPainter& painter) {
    ScenePainter scene_painter(painter, scene, theme, sprites, {0, 0, scene.size().width, scene.size().height}, true);
    scene_painter.paint(scene.root(), theme.text);
    if (scene.menu()) scene_painter.paint(*scene.menu(), theme.text);
    if (scene.tooltip()) scene_painter.paint(*scene.tooltip(), theme.text);
  });
}

}  // namespace zr_gui::qt

namespace zr_gui::qt {

Shown record_scene(const engine::Scene& scene, const Theme& theme) {
  Shown shown;
  shown.window = QSize(qRound(scene.size().width), qRound(scene.size().height));
  Print print;
  for (const std::uint32_t color : theme.colors) print.add(std::uint64_t{color});
  for (const Color& color : {theme.background, theme.text, theme.accent, theme.focus_ring, theme.focus_halo,
                             theme.placeholder, theme.scrollbar, theme.active_scrollbar})
    print.add(color);
  shown.theme = print.value();
  SceneRecorder recorder(scene, shown);
  const QRect window(QPoint(0, 0), shown.window);
  recorder.record(scene.root(), theme.text, 1, window, std::nullopt, -1);
  if (scene.menu()) recorder.record(*scene.menu(), theme.text, 1, window, std::nullopt, -1);
  if (scene.tooltip()) recorder.record(*scene.tooltip(), theme.text, 1, window, std::nullopt, -1);
  return shown;
}

}  // namespace zr_gui::qt
