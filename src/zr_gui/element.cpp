#include "zr_gui/element.h"

#include "zr_gui/engine/layout.h"
#include "zr_gui/engine/node.h"

namespace zr_gui {

using engine::Extras;
using engine::Kind;
using engine::Node;

const Extras& Node::extras() const {
  static const Extras none;
  return own_extras ? *own_extras : none;
}

namespace {

template <class T>
T& unshared(std::shared_ptr<T>& value) {
  if (value.use_count() != 1) value = value ? std::make_shared<T>(*value) : std::make_shared<T>();
  return *value;
}

Extras& extras(Node& node) { return unshared(node.own_extras); }

void follow(Node& parent, const Element& child) {
  if (!child) return;
  parent.x.child_fills |= child.node()->x.fills();
  parent.y.child_fills |= child.node()->y.fills() && parent.kind != Kind::Scroll;
  parent.yields_height |= child.node()->yields_height;
}

std::shared_ptr<Node> make(Kind kind, Elements children = {}) {
  auto node = std::make_shared<Node>();
  node->kind = kind;
  node->children = std::move(children);
  for (const auto& child : node->children) {
    follow(*node, child);
    if (kind == Kind::Stack && child) break;
  }
  return node;
}

Element field(Kind kind, std::string_view placeholder, std::string_view value) {
  auto node = make(kind);
  node->text = value;
  node->role = Role::Field;
  node->x.length = fill;
  extras(*node).placeholder = placeholder;
  return Element(std::move(node));
}

}  // namespace

template <class Change>
Element& Element::edit(Change change) {
  if (node_) change(unshared(node_));
  return *this;
}

// clang-format off
Element& Element::width(Length length) { return edit([&](Node& n) { n.x.length = length; }); }
Element& Element::height(Length length) { return edit([&](Node& n) { n.y.length = length; }); }
Element& Element::square(float side) { return width(side).height(side); }
Element& Element::min_width(float pixels) { return edit([&](Node& n) { n.x.min = pixels; }); }
Element& Element::min_height(float pixels) { return edit([&](Node& n) { n.y.min = pixels; }); }
Element& Element::max_width(float pixels) { return edit([&](Node& n) { n.x.max = pixels; }); }
Element& Element::max_height(float pixels) { return edit([&](Node& n) { n.y.max = pixels; }); }
Element& Element::padding(float all) { return padding(all, all); }
Element& Element::padding(float vertical, float horizontal) { return padding({vertical, horizontal, vertical, horizontal}); }
Element& Element::padding(Padding sides) { return edit([&](Node& n) { n.padding = sides; }); }

Element& Element::align_x(Align align) { return edit([&](Node& n) { n.x.align = align; }); }
Element& Element::align_y(Align align) { return edit([&](Node& n) { n.y.align = align; }); }
Element& Element::center_x() { return align_x(Align::Center); }
Element& Element::center_y() { return align_y(Align::Center); }
Element& Element::center() { return center_x().center_y(); }
Element& Element::spacing(float pixels) { return edit([&](Node& n) { n.spacing = pixels; }); }
Element& Element::line_spacing(float pixels) { return edit([&](Node& n) { n.line_spacing = pixels; }); }

Element& Element::look(const Look& look) { return edit([&](Node& n) { n.look = look; }); }
Element& Element::background(Color color, Radii radius) { return edit([&](Node& n) { n.look.fill = color, n.look.radius = radius; }); }
Element& Element::border(Color color, float width) { return edit([&](Node& n) { n.look.border = color, n.look.border_width = width; }); }
Element& Element::opacity(float opacity) { return edit([&](Node& n) { n.opacity = opacity; }); }
Element& Element::clip() { return edit([&](Node& n) { n.clips = true; }); }
Element& Element::color(Color color) { return edit([&](Node& n) { n.look.text = color; }); }

Element& Element::size(float pixels) { return edit([&](Node& n) { n.font.size = pixels; }); }
Element& Element::weight(Weight weight) { return edit([&](Node& n) { n.font.weight = weight; }); }
Element& Element::medium() { return weight(Weight::Medium); }
Element& Element::semibold() { return weight(Weight::Semibold); }
Element& Element::line_height(float factor) { return edit([&](Node& n) { n.font.line_height = factor; }); }
Element& Element::struck() { return edit([&](Node& n) { n.font.struck = true; }); }
Element& Element::lines(int count) { return edit([&](Node& n) { n.max_lines = count; }); }
Element& Element::one_line() { return lines(1); }
Element& Element::keeps_line() { return edit([](Node& n) { n.keeps_line = true; }); }

Element& Element::on_press(Action action) { return edit([&](Node& n) { n.is_button = true, extras(n).on_press = std::move(action); }); }
Element& Element::menu(Element popup) { return edit([&](Node& n) { n.is_button = true, extras(n).menu = std::move(popup); }); }
Element& Element::mouse(MouseEvents events) { return edit([&](Node& n) { extras(n).mouse = std::make_shared<MouseEvents>(std::move(events)); }); }
Element& Element::cursor(Cursor cursor) { return edit([&](Node& n) { n.cursor = cursor; }); }
Element& Element::opaque() { return edit([&](Node& n) { n.is_opaque = true; }); }
Element& Element::skip_focus() { return edit([&](Node& n) { n.skips_focus = true; }); }
Element& Element::hovers_with(std::string group) {
  return edit([&](Node& n) { extras(n).hovered_with = std::move(group); });
}
Element& Element::counted(std::size_t in_all) {
  return edit([&](Node& n) {
    extras(n).rows_in_all = in_all;
    extras(n).counted = true;
  });
}
Element& Element::counted_in_lines(std::size_t in_all, std::size_t per_line) {
  return edit([&](Node& n) {
    extras(n).items_in_all = in_all;
    extras(n).items_per_line = std::max<std::size_t>(per_line, 1);
  });
}
Element& Element::region() { return edit([&](Node& n) { n.is_region = true; }); }
Element& Element::hands_focus_on() { return edit([&](Node& n) { n.hands_focus_on = true; }); }
Element& Element::focusable() { return edit([&](Node& n) { n.focusable = true; }); }
Element& Element::overlay(Element layer) { return layer ? edit([&](Node& n) { extras(n).overlays.push_back(std::move(layer)); }) : *this; }

Element& Element::on_input(std::function<void(std::string)> typed) { return edit([&](Node& n) { extras(n).on_input = std::move(typed); }); }
Element& Element::on_submit(Action enter_pressed) { return edit([&](Node& n) { extras(n).on_submit = std::move(enter_pressed); }); }
Element& Element::on_focus(std::function<void(bool)> changed) { return edit([&](Node& n) { extras(n).on_focus = std::move(changed); }); }
Element& Element::masked(bool hide) { return edit([&](Node& n) { n.masked = hide; }); }

Element& Element::on_scroll(std::function<void(Viewport)> moved) { return edit([&](Node& n) { extras(n).on_scroll = std::move(moved); }); }
Element& Element::keep_offset() { return edit([&](Node& n) { n.keeps_offset = true; }); }
Element& Element::scrolls_with(std::string area) { return edit([&](Node& n) { extras(n).scrolls_with = std::move(area); }); }
Element& Element::scrollbar_over_content() { return edit([&](Node& n) { n.bar_over_content = true; }); }
Element& Element::stretch_content() { return edit([&](Node& n) { n.stretches_content = true; }); }
Element& Element::on_visible(std::function<void(std::size_t, std::size_t)> changed) { return edit([&](Node& n) { extras(n).on_visible = std::move(changed); }); }
Element& Element::fit(Fit fit) { return edit([&](Node& n) { n.fit = fit; }); }

Element& Element::id(std::string id) { return edit([&](Node& n) { extras(n).id = std::move(id); }); }
Element& Element::label(std::string name) { return edit([&](Node& n) { extras(n).label = std::move(name); }); }
Element& Element::role(Role role) { return edit([&](Node& n) { n.role = role; }); }
Element& Element::checked(bool on) { return edit([&](Node& n) { n.checked = on, n.checkable = true; }); }
Element& Element::expanded(bool shown) { return edit([&](Node& n) { extras(n).expanded = shown; }); }
Element& Element::busy(bool working) { return edit([&](Node& n) { extras(n).busy = working; }); }
Element& Element::description(std::string words) { return edit([&](Node& n) { extras(n).description = std::move(words); }); }
Element& Element::page(std::string key) { return edit([&](Node& n) { extras(n).page = std::move(key); }); }
// clang-format on

Element& Element::push(Element child) {
  return edit([&](Node& node) {
    follow(node, child);
    node.children.push_back(std::move(child));
  });
}

Element& Element::style(const Style& style) {
  return edit([&](Node& node) {
    node.look = style.rest;
    auto& more = extras(node);
    more.hovered = style.hovered;
    more.pressed = style.pressed;
    more.focused = style.focused;
    more.disabled_opacity = style.disabled_opacity;
  });
}

Element& Element::tooltip(Element tip, Side side, float gap) {
  return edit([&](Node& node) {
    auto& more = extras(node);
    more.tooltip = std::move(tip);
    more.tooltip_side = side;
    more.tooltip_gap = gap;
  });
}

Element row(Elements children) { return Element(make(Kind::Row, std::move(children))); }
Element column(Elements children) { return Element(make(Kind::Column, std::move(children))); }
Element wrap(Elements children) { return Element(make(Kind::Wrap, std::move(children))); }
Element stack(Elements layers) { return Element(make(Kind::Stack, std::move(layers))); }
Element container(Element content) { return Element(make(Kind::Container, {std::move(content)})); }
Element overlay_host(Element content) { return Element(make(Kind::OverlayHost, {std::move(content)})); }
Element button(Element content) { return container(std::move(content)).center().on_press({}); }
Element space(Length width, Length height) { return Element(make(Kind::Container)).width(width).height(height); }
Element spacer() { return space(fill); }
Element rule(Color color) { return space(fill, 1).background(color); }
Element input(std::string_view placeholder, std::string_view value) { return field(Kind::Input, placeholder, value); }
Element editor(std::string_view placeholder, std::string_view value) { return field(Kind::Editor, placeholder, value); }

Element text(std::string_view content) {
  auto node = make(Kind::Text);
  node->text = content;
  return Element(std::move(node));
}

Element glyph(const Glyph& drawing, float side) {
  auto node = make(Kind::Glyph);
  node->glyph = drawing;
  return Element(std::move(node)).square(side);
}

Element picture(Picture picture) {
  auto node = make(Kind::Picture);
  node->role = Role::Picture;
  extras(*node).picture = std::move(picture);
  return Element(std::move(node));
}

Element canvas(std::function<void(Canvas&)> draw) {
  auto node = make(Kind::Canvas);
  extras(*node).draw = std::move(draw);
  return Element(std::move(node)).width(fill).height(fill);
}

Element scroll(Element content, Scrolls direction) {
  auto node = make(Kind::Scroll, {std::move(content)});
  node->x.scrolls = direction != Scrolls::Down;
  node->y.scrolls = node->yields_height = direction != Scrolls::Across;
  node->clips = true;
  return Element(std::move(node));
}

Element responsive(Builder<Size> build) {
  auto node = make(Kind::Responsive);
  extras(*node).build = std::move(build).function();
  return Element(std::move(node)).width(fill);
}

Size measured(const Element& element, float width) {
  const engine::Box box = engine::lay_out(element, {width, true}, {}, 0, 0);
  return {box.rect.width, box.rect.height};
}

Size asked_size(const Element& element, float most_width) {
  const engine::Box box = engine::lay_out(element, {most_width, false}, {}, 0, 0);
  return {box.rect.width, box.rect.height};
}

Element windowed(std::size_t count, float row_height, Builder<std::size_t> build_row) {
  auto node = make(Kind::Windowed);
  auto& more = extras(*node);
  more.row_count = count;
  more.row_height = row_height;
  more.build_row = std::move(build_row).function();
  return Element(std::move(node)).width(fill);
}

}  // namespace zr_gui
