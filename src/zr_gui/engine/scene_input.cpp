#include "zr_gui/engine/scene.h"

namespace zr_gui::engine {
namespace {

bool takes_presses(const Node& node) {
  const auto& mouse = node.extras().mouse;
  return node.is_button || node.is_field() || (mouse && (mouse->pressed || mouse->right_pressed));
}

/// Adds the boxes under the point, innermost first, and tells whether they hide the layers beneath.
/// Nothing around an opaque box or an overlay is added: `sealed` tells that one was met.
bool collect_hits(const Box& box, Point point, Trail& hits, bool& sealed) {
  if (!box.clip.contains(point)) return false;
  bool hides = false;
  for (auto child = box.children.rbegin(); child != box.children.rend() && !hides; ++child)
    hides = collect_hits(*child, point, hits, sealed);
  if (sealed || !box.rect.contains(point)) return hides;
  hits.push_back(&box);
  sealed = box.node().is_opaque || box.is_overlay;
  return hides || sealed || takes_presses(box.node());
}

template <class Wanted>
void collect(const Box& box, Wanted wanted, Trail& found) {
  if (wanted(box.node())) found.push_back(&box);
  for (const auto& child : box.children) collect(child, wanted, found);
}

/// Of a frame that shows a bare field's focus, and so counts as part of it.
const Box* framed_field(const Box& box) {
  Trail fields;
  if (box.node().extras().focused.border) collect(box, std::mem_fn(&Node::is_field), fields);
  return fields.empty() ? nullptr : fields.front();
}

const Box* press_target(const Trail& hits) {
  for (const Box* box : hits)
    if (const Box* target = takes_presses(box->node()) ? box : framed_field(*box)) return target;
  return nullptr;
}

Cursor cursor_over(const Trail& hits) {
  for (const Box* box : hits) {
    const Node& node = box->node();
    if (node.is_disabled()) break;
    if (node.cursor != Cursor::Auto) return node.cursor;
    if (node.is_field()) return Cursor::Text;
    if (node.is_button) return Cursor::Hand;
  }
  return Cursor::Arrow;
}

void run(const Action& action) {
  if (action) action();
}

}  // namespace

Trail Scene::hits_at(Point position) const {
  Trail hits;
  bool sealed = false;
  collect_hits(menu_ ? *menu_ : root_, position, hits, sealed);
  return hits;
}

bool Scene::is_hovered(const Box& box) const { return std::ranges::find(hovered_, box.identity) != hovered_.end(); }

void Scene::update_hover() {
  const Trail hits = pointer_ && !drag_ ? hits_at(*pointer_) : Trail{};
  std::vector<Identity> hovered;
  for (const Box* box : hits) {
    const Node& node = box->node();
    const bool has_scrollbars = node.kind == Kind::Scroll && !node.hides_scrollbar;
    if (node.own_extras || has_scrollbars) hovered.push_back(box->identity);
    changed_ |= box->follows_pointer;
  }
  const auto before = std::exchange(hovered_, hovered);
  const auto tell = [&](const auto& these, const auto& but_not, bool is_over) {
    for (const Identity identity : these) {
      if (std::ranges::find(but_not, identity) != but_not.end()) continue;
      changed_ = true;
      const Box* box = find(identity);
      if (const auto* mouse = box ? box->node().extras().mouse.get() : nullptr; mouse && mouse->hovered)
        mouse->hovered(is_over);
    }
  };
  tell(before, hovered, false);
  tell(hovered, before, true);

  const auto on_scrollbar = [&](const Box* area) {
    return std::ranges::any_of(scrollbars(*area), [&](const Scrollbar& bar) { return bar.track.contains(*pointer_); });
  };
  const bool over_scrollbar = std::ranges::any_of(hits, on_scrollbar);
  changed_ |= std::exchange(over_scrollbar_, over_scrollbar) != over_scrollbar;
  cursor_ = over_scrollbar ? Cursor::Arrow : cursor_over(hits);
  place_tooltip(hits);
}

void Scene::pointer_moved(std::optional<Point> position) {
  pointer_ = position;
  if (drag_ && position) return drag_thumb(*position);
  update_hover();
  if (!position) return;
  // What is held down follows the pointer even outside itself, as a title bar that is dragged quickly must.
  const Box* held = find(pressed_);
  for (const Box* box : held && held->node().extras().mouse ? Trail{held} : hits_at(*position))
    if (const auto& mouse = box->node().extras().mouse; mouse && mouse->moved)
      mouse->moved({position->x - box->rect.x, position->y - box->rect.y});
}

void Scene::pointer_pressed(Point position, Button button, bool double_click) {
  pointer_ = position;
  changed_ = true;
  const Trail hits = hits_at(position);
  if (menu_ && hits.empty()) return close_menu();
  if (button == Button::Left && grab_scrollbar(hits, position)) return;

  const Box* target = press_target(hits);
  const auto* mouse = target ? target->node().extras().mouse.get() : nullptr;
  if (button == Button::Right) {
    if (mouse) run(mouse->right_pressed);
    return;
  }
  // A button that Tab passes by also leaves the focus where it is.
  if (!target || !target->node().skips_focus)
    focus(target && target->node().takes_focus() ? target->identity : 0, false);
  pressed_ = target ? target->identity : 0;
  if (mouse) run(double_click && mouse->double_clicked ? mouse->double_clicked : mouse->pressed);
  update_hover();
}

void Scene::pointer_released(Point position) {
  pointer_ = position;
  changed_ = true;
  drag_.reset();
  const Identity pressed = std::exchange(pressed_, 0);
  const Box* box = find(pressed);
  if (box && box->node().extras().mouse) run(box->node().extras().mouse->released);
  if (box && box->node().is_button && box == press_target(hits_at(position))) activate(*box);
  update_hover();
}

void Scene::activate(const Box& button) {
  if (button.node().is_disabled()) return;
  if (button.node().extras().menu) return open_menu(button.identity);
  run(button.node().extras().on_press);
  if (menu_) close_menu();
}

void Scene::open_menu(Identity owner) {
  menu_owner_ = owner;
  place_all();
  Trail chosen;
  if (menu_)
    collect(
        *menu_, [](const Node& node) { return node.checked && node.takes_focus(); }, chosen);
  if (chosen.empty()) return;
  focus(chosen.front()->identity, focus_by_keyboard_);
  reveal(focused_);
}

void Scene::close_menu() {
  focused_ = std::exchange(menu_owner_, 0);
  place_all();
}

void Scene::focus(Identity identity, bool by_keyboard) {
  focus_by_keyboard_ = by_keyboard;
  tab_from_ = 0;
  if (identity == focused_) return;
  const auto tell = [&](Identity whom, bool has_focus) {
    if (const Box* box = find(whom); box && box->node().extras().on_focus) box->node().extras().on_focus(has_focus);
  };
  tell(std::exchange(focused_, identity), false);
  tell(identity, true);
  changed_ = true;
}

void Scene::move_focus(bool backwards) {
  Trail stops;
  collect(
      active_layer(), [](const Node& node) { return node.takes_focus() && !node.skips_focus; }, stops);
  if (stops.empty()) return;
  if (backwards) std::ranges::reverse(stops);
  auto next = std::ranges::find(stops, focused_ ? focused_ : tab_from_, &Box::identity);
  if (next == stops.end() || ++next == stops.end()) next = stops.begin();
  focus((*next)->identity, true);
  reveal(focused_);
}

bool Scene::dismiss_layer() {
  const Box& layer = active_layer();
  const auto* mouse = &layer != &root_ ? layer.node().extras().mouse.get() : nullptr;
  if (!mouse || !mouse->pressed) return false;
  run(mouse->pressed);
  return true;
}

bool Scene::scroll_by_key(Key key) {
  Trail areas;
  collect(
      active_layer(), [](const Node& node) { return node.y.scrolls; }, areas);
  std::erase_if(areas, [&](const Box* area) { return scrollbars(*area).empty(); });
  if (areas.empty()) return false;
  const Box& area =
      **std::ranges::max_element(areas, {}, [](const Box* box) { return box->rect.width * box->rect.height; });

  constexpr float line = 48;
  const float page = area.rect.height - line, whole = area.children.front().rect.height;
  const float distance = key == Key::Up || key == Key::Down ? line : key == Key::Home || key == Key::End ? whole : page;
  const bool upwards = key == Key::Up || key == Key::PageUp || key == Key::Home;
  const Point from = offset(area.identity);
  scroll_to(area.identity, {from.x, from.y + (upwards ? -distance : distance)});
  return true;
}

bool Scene::key(const KeyPress& press) {
  if (press.ctrl || press.alt || press.meta) return false;
  const Box* box = find(focused_);
  if (box && shows_focus_ring(*box) && (press.key == Key::Enter || press.text == " ")) return activate(*box), true;

  switch (press.key) {
    case Key::Tab: return move_focus(press.shift), true;
    case Key::Escape:
      if (menu_) return close_menu(), true;
      if (box && box->node().is_field()) {
        const Identity field = box->identity;
        focus(0, false);
        tab_from_ = field;
        return true;
      }
      return dismiss_layer();
    case Key::Up:
    case Key::Down:
      if (menu_) return move_focus(press.key == Key::Up), true;
      [[fallthrough]];
    case Key::PageUp:
    case Key::PageDown:
    case Key::Home:
    case Key::End: return scroll_by_key(press.key);
    default: return false;
  }
}

}  // namespace zr_gui::engine
