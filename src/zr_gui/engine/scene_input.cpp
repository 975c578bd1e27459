#include "zr_gui/engine/scene.h"

#include "zr_base/text.h"
#include "zr_gui/engine/items.h"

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

template <class Wanted>
void collect_boxes(const Box& box, Wanted wanted, Trail& found) {
  if (wanted(box)) found.push_back(&box);
  for (const auto& child : box.children) collect_boxes(child, wanted, found);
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

/// What an arrow scrolls by.
constexpr float line = 48;

}  // namespace

Trail Scene::hits_at(Point position) const {
  Trail hits;
  bool sealed = false;
  collect_hits(menu_ ? *menu_ : root_, position, hits, sealed);
  return hits;
}

Trail Scene::together_with(const Box& box) const {
  Trail together;
  const Node& node = box.node();
  if (!node.own_extras || node.extras().hovered_with.empty()) return together;
  collect_boxes(
      root_,
      [&](const Box& other) {
        return &other != &box && other.node().own_extras &&
               other.node().extras().hovered_with == node.extras().hovered_with;
      },
      together);
  return together;
}

bool Scene::is_hovered(const Box& box) const { return std::ranges::find(hovered_, box.identity) != hovered_.end(); }

void Scene::update_hover() {
  const Trail hits = pointer_ && !drag_ ? hits_at(*pointer_) : Trail{};
  std::vector<Identity> hovered;
  for (const Box* box : hits) {
    const Node& node = box->node();
    const bool has_scrollbars = node.kind == Kind::Scroll;
    if (node.own_extras || has_scrollbars) hovered.push_back(box->identity);
    changed_ |= box->follows_pointer;
    for (const Box* other : together_with(*box))
      if (std::ranges::find(hovered, other->identity) == hovered.end()) hovered.push_back(other->identity);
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
  keys_last_ = false;
  seeking_end_ = 0;
  follows_landed_ = false;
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
  if (button.node().hands_focus_on) {
    activated_ = button.identity;
    activated_name_ = name_of(button.node());
  }
  // The choice that the open list already has is not made again, however the list is closed on it: a pick that
  // changes nothing would still reload what depends on it.
  if (!menu_ || !button.node().checked) run(button.node().extras().on_press);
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

void Scene::give_focus(Identity identity, bool by_keyboard) {
  focus(identity, by_keyboard);
  if (const Box* box = find(identity); box && box->node().is_field()) landed_ = identity;
}

void Scene::close_menu() {
  focused_ = std::exchange(menu_owner_, 0);
  place_all();
}

void Scene::focus(Identity identity, bool by_keyboard) {
  focus_by_keyboard_ = by_keyboard;
  tab_from_ = 0;
  landed_ = 0;
  if (identity == focused_) return;
  const auto tell = [&](Identity whom, bool has_focus) {
    if (const Box* box = find(whom); box && box->node().extras().on_focus) box->node().extras().on_focus(has_focus);
  };
  tell(std::exchange(focused_, identity), false);
  const Box* box = find(identity);
  focused_group_ = box && box->node().own_extras ? box->node().extras().hovered_with : std::string();
  tell(identity, true);
  changed_ = true;
}

namespace {

/// A control that Tab can reach, and the innermost windowed list that it stands in.
struct Stop {
  const Box* box;
  const Box* list;
};

template <class Wanted>
void collect_stops(const Box& box, const Box* list, Wanted wanted, std::vector<Stop>& found) {
  const bool windowed = box.node().kind == Kind::Windowed;
  // A list stands for the rows of it that are not built.
  if (wanted(box) || (windowed && box.node().extras().row_count > 0)) found.push_back({&box, windowed ? &box : list});
  for (const auto& child : box.children) collect_stops(child, windowed ? &box : list, wanted, found);
}

/// Whether the row by which the focus comes into the list is built.
bool has_entry_row(const Box& list, bool backwards) {
  if (list.children.empty()) return false;
  return backwards ? list.first_row + list.children.size() >= list.node().extras().row_count : list.first_row == 0;
}

}  // namespace

void Scene::move_focus(bool backwards) {
  // Where it goes on from may be no stop of its own, such as the heading of a page.
  const Identity from = focused_ ? focused_ : tab_from_;
  const auto is_stop = [](const Box* box) { return box->node().takes_focus() && !box->node().skips_focus; };
  // A windowed list builds only the rows near sight, and Tab would pass by one whose rows lie further off: the focus
  // that comes into it first brings the row it comes in by into sight, its first going on or its last going back.
  std::vector<Identity> brought;
  for (;;) {
    std::vector<Stop> stops;
    collect_stops(
        active_layer(), nullptr, [&](const Box& box) { return is_stop(&box) || (from && box.identity == from); },
        stops);
    if (backwards) std::ranges::reverse(stops);
    const auto at = std::ranges::find(stops, from, [](const Stop& stop) { return stop.box->identity; });
    const Box* in = at == stops.end() ? nullptr : at->list;
    auto next = stops.end();
    bool built = false;
    for (auto stop = at == stops.end() ? at : at + 1; stop != stops.end(); ++stop) {
      if (stop->list && stop->list != in && std::ranges::find(brought, stop->list->identity) == brought.end() &&
          !has_entry_row(*stop->list, backwards)) {
        brought.push_back(stop->list->identity);
        // Only the row that it comes in by is brought into sight: past a list with no control the view stays.
        if (const Identity entry = reach_from_entry(stop->list->identity, backwards)) {
          focus(entry, true);
          reveal(focused_);
          return;
        }
        built = true;
        break;
      }
      if (is_stop(stop->box)) {
        next = stop;
        break;
      }
    }
    if (built) continue;
    if (in && (next == stops.end() || next->list != in) && std::ranges::find(brought, in->identity) == brought.end()) {
      brought.push_back(in->identity);
      if (const Identity beyond = reach_beyond_built(in->identity, backwards)) {
        focus(beyond, true);
        reveal(focused_);
        return;
      }
      continue;
    }
    if (next == stops.end()) next = std::ranges::find_if(stops, [&](const Stop& stop) { return is_stop(stop.box); });
    if (next == stops.end()) return;
    focus(next->box->identity, true);
    reveal(focused_);
    return;
  }
}

void Scene::reveal_row(Identity identity, std::size_t row) {
  const Box* list = find(identity);
  if (!list) return;
  const Rect rows = list->content_rect();
  const Extras& extras = list->node().extras();
  const float pitch = extras.row_height + list->node().spacing;
  reveal_part(identity, {rows.x, rows.y + static_cast<float>(row) * pitch, rows.width, extras.row_height});
}

Identity Scene::reach_from_entry(Identity identity, bool backwards) {
  // The scene owns its boxes; the rows built here for the search go again as the window is placed anew.
  auto* list = const_cast<Box*>(find(identity));
  if (!list) return 0;
  const std::size_t count = list->node().extras().row_count, chunk = 16;
  const auto is_stop = [](const Box& box) { return box.node().takes_focus() && !box.node().skips_focus; };
  for (std::size_t looked = 0; looked < count;) {
    const std::size_t length = std::min(chunk, count - looked), from = backwards ? count - looked - length : looked;
    show_rows(*list, from, from + length);
    for (std::size_t step = 0; step < length; ++step) {
      const std::size_t row = backwards ? from + length - 1 - step : from + step;
      Trail found;
      collect_boxes(list->children[row - from], is_stop, found);
      if (found.empty()) continue;
      const Identity stop = (backwards ? found.back() : found.front())->identity;
      reveal_row(identity, row);
      return find(stop) ? stop : 0;
    }
    looked += length;
  }
  place_all();
  return 0;
}

Identity Scene::reach_beyond_built(Identity identity, bool backwards) {
  // The scene owns its boxes; the rows built here for the search go again as the window is placed anew.
  auto* list = const_cast<Box*>(find(identity));
  if (!list) return 0;
  const std::size_t count = list->node().extras().row_count, chunk = 16;
  const auto is_stop = [](const Box& box) { return box.node().takes_focus() && !box.node().skips_focus; };
  std::size_t first = list->first_row, end = first + list->children.size();
  while (backwards ? first > 0 : end < count) {
    const std::size_t from = backwards ? first - std::min(first, chunk) : end,
                      to = backwards ? first : std::min(end + chunk, count);
    show_rows(*list, std::min(from, list->first_row), std::max(to, list->first_row + list->children.size()));
    for (std::size_t step = 0; step < to - from; ++step) {
      const std::size_t row = backwards ? to - 1 - step : from + step;
      Trail found;
      collect_boxes(list->children[row - list->first_row], is_stop, found);
      if (found.empty()) continue;
      const Identity stop = (backwards ? found.back() : found.front())->identity;
      reveal_row(identity, row);
      return find(stop) ? stop : 0;
    }
    first = from;
    end = to;
  }
  place_all();
  return 0;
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

  const float page = area.rect.height - line, whole = area.children.front().rect.height;
  const float distance = key == Key::Up || key == Key::Down ? line : key == Key::Home || key == Key::End ? whole : page;
  const bool upwards = key == Key::Up || key == Key::PageUp || key == Key::Home;
  const Point from = offset(area.identity);
  scroll_to(area.identity, {from.x, from.y + (upwards ? -distance : distance)});
  return true;
}

namespace {

/// The boxes of one role that stand together with this one: those under its nearest ancestor that holds others.
Trail group_of(const Trail& trail) {
  const Role role = trail.back()->node().role;
  for (auto ancestor = std::next(trail.rbegin()); ancestor != trail.rend(); ++ancestor) {
    Trail members;
    collect(
        **ancestor, [&](const Node& node) { return node.role == role && node.takes_focus(); }, members);
    if (members.size() > 1) return members;
  }
  return {};
}

bool is_grouped(const Node& node) {
  return node.role == Role::Tab || node.role == Role::Radio || (node.focusable && !node.is_button);
}

}  // namespace

bool Scene::move_in_group(const Box& from, bool forwards, bool to_end) {
  const Trail group = group_of(trail_to(from.identity));
  const auto at = std::ranges::find(group, from.identity, &Box::identity);
  if (at == group.end()) return false;
  const auto steps = static_cast<std::ptrdiff_t>(group.size());
  const Box& next = to_end ? *(forwards ? group.back() : group.front())
                           : *group[((at - group.begin()) + (forwards ? 1 : steps - 1)) % steps];
  focus(next.identity, true);
  reveal(next.identity);
  activate(next);
  return true;
}

bool Scene::move_in_table(const Box& from, bool down) {
  const Trail trail = trail_to(from.identity);
  const auto table =
      std::find_if(trail.rbegin(), trail.rend(), [](const Box* box) { return box->node().role == Role::Table; });
  if (table == trail.rend()) return false;
  Trail rows;
  collect_boxes(
      **table, [](const Box& box) { return box.node().role == Role::TableRow && box.node().takes_focus(); }, rows);
  const auto at = std::ranges::find(rows, from.identity, &Box::identity);
  if (at == rows.end()) return false;
  // Past the rows built so far, the list scrolls on, and builds those that come into sight for the next key.
  if (down ? at + 1 == rows.end() : at == rows.begin()) return false;
  const Box& next = **(down ? at + 1 : at - 1);
  focus(next.identity, true);
  reveal(next.identity);
  return true;
}

bool Scene::scroll_across(const Box& from, bool right) {
  Trail boxes = together_with(from);
  boxes.insert(boxes.begin(), &from);
  for (const Box* box : boxes) {
    const Trail trail = trail_to(box->identity);
    for (auto area = trail.rbegin(); area != trail.rend(); ++area) {
      const auto bars = scrollbars(**area);
      if (std::ranges::none_of(bars, [](const Scrollbar& bar) { return !bar.vertical; })) continue;
      const Identity scrolled = (*area)->identity;
      const Point at = offset(scrolled);
      // Kept within the content as the area is placed.
      scroll_to(scrolled, {at.x + (right ? line : -line), at.y});
      return true;
    }
  }
  return false;
}

bool Scene::page_in_list(const Box& from, Key key) {
  const Role role = from.node().role;
  const Role whole = role == Role::TableRow ? Role::Table : Role::List;
  const Trail trail = trail_to(from.identity);
  const auto list =
      std::find_if(trail.rbegin(), trail.rend(), [whole](const Box* box) { return box->node().role == whole; });
  if (list == trail.rend()) return false;
  // The scroll may drop the row's box, as a windowed list does with the rows it leaves.
  const Identity list_identity = (*list)->identity, row = from.identity;
  const Point place = from.rect.center();
  if (!scroll_by_key(key)) return false;
  const Box* scrolled = find(list_identity);
  if (!scrolled) return true;
  Trail built;
  collect_boxes(
      *scrolled, [role](const Box& box) { return box.node().role == role && box.node().takes_focus(); }, built);
  if (built.empty()) return true;
  const bool forwards = key == Key::PageDown || key == Key::End;
  const Box* next = forwards ? built.back() : built.front();
  if (key == Key::PageDown || key == Key::PageUp) {
    Trail seen;
    std::ranges::copy_if(built, std::back_inserter(seen),
                         [](const Box* box) { return box->rect.within(box->clip).height >= box->rect.height - 0.5f; });
    const auto there = std::ranges::find_if(seen, [&](const Box* box) { return box->rect.contains(place); });
    if (there != seen.end() && (*there)->identity != row)
      next = *there;
    else if (!seen.empty())
      next = forwards ? seen.back() : seen.front();
  }
  const Identity chosen = next->identity;
  focus(chosen, true);
  reveal(chosen);
  if (key == Key::End) {
    const Trail now = trail_to(chosen);
    const auto windowed =
        std::find_if(now.rbegin(), now.rend(), [](const Box* box) { return box->node().kind == Kind::Windowed; });
    if (windowed != now.rend()) {
      const Extras& extras = (*windowed)->node().extras();
      if (extras.rows_in_all > extras.row_count) seeking_end_ = (*windowed)->identity;
    }
  }
  return true;
}

void Scene::go_on_to_the_end() {
  const Box* list = find(seeking_end_);
  if (!list || list->node().extras().row_count == 0) {
    seeking_end_ = 0;
    return;
  }
  const Identity identity = seeking_end_;
  const std::size_t loaded = list->node().extras().row_count, in_all = list->node().extras().rows_in_all;
  reveal_row(identity, loaded - 1);
  if (loaded >= in_all) seeking_end_ = 0;
  list = find(identity);
  if (!list) return;
  Trail rows;
  collect_boxes(
      *list,
      [](const Box& box) {
        const Role role = box.node().role;
        return (role == Role::TableRow || role == Role::ListItem) && box.node().takes_focus();
      },
      rows);
  if (rows.empty()) return;
  focus(rows.back()->identity, true);
  reveal(rows.back()->identity);
}

namespace {

/// Of boxes laid out in lines, in reading order: the one before or after this one for Left and Right, and for Up and
/// Down the nearest on the nearest line above or below; none past the first, the last or the outer lines.
const Box* beside_in_lines(const Trail& boxes, Trail::const_iterator at, Key key) {
  if (key == Key::Left || key == Key::Right) {
    if (key == Key::Right ? at + 1 == boxes.end() : at == boxes.begin()) return nullptr;
    return *(key == Key::Right ? at + 1 : at - 1);
  }
  const Rect here = (*at)->rect;
  const bool down = key == Key::Down;
  const auto distance = [&](const Box* box) { return std::abs(box->rect.center().x - here.center().x); };
  const Box* next = nullptr;
  for (const Box* other : boxes) {
    const float line = other->rect.y;
    if (down ? line <= here.y : line >= here.y) continue;
    if (!next || (down ? line < next->rect.y : line > next->rect.y) ||
        (line == next->rect.y && distance(other) < distance(next)))
      next = other;
  }
  return next;
}

}  // namespace

bool Scene::move_in_grid(const Box& from, Key key) {
  const Trail trail = trail_to(from.identity);
  const auto item =
      std::find_if(trail.rbegin(), trail.rend(), [](const Box* box) { return box->node().role == Role::ListItem; });
  if (item == trail.rend()) return false;
  const auto list = std::find_if(item, trail.rend(), [](const Box* box) { return box->node().role == Role::List; });
  if (list == trail.rend()) return false;
  Trail items;
  collect_boxes(
      **list, [](const Box& box) { return box.node().role == Role::ListItem && box.node().takes_focus(); }, items);
  const auto at = std::ranges::find(items, (*item)->identity, &Box::identity);
  if (at == items.end()) return false;
  const auto beside_another = [&](const Box* one) {
    return std::ranges::any_of(items, [&](const Box* other) { return other != one && other->rect.y == one->rect.y; });
  };
  if (!std::ranges::any_of(items, beside_another)) {
    // A list of one column: Up and Down go from card to card, as they go from row to row of a table, rather than
    // scroll the card in focus away. Past the cards built so far, the next one is built and brought into sight.
    if (key != Key::Up && key != Key::Down) return false;
    const bool down = key == Key::Down;
    if (down ? at + 1 != items.end() : at != items.begin()) {
      const Identity next = (*(down ? at + 1 : at - 1))->identity;
      focus(next, true);
      reveal(next);
      return true;
    }
    const auto windowed =
        std::find_if(item, trail.rend(), [](const Box* box) { return box->node().kind == Kind::Windowed; });
    if (windowed == trail.rend()) return false;
    const Identity beyond = reach_beyond_built((*windowed)->identity, !down);
    if (!beyond) return false;
    focus(beyond, true);
    reveal(beyond);
    return true;
  }
  const Box* next = beside_in_lines(items, at, key);
  // Past the cards built so far, the grid scrolls on, and builds those that come into sight for the next key.
  if (!next) return false;
  focus(next->identity, true);
  reveal(next->identity);
  return true;
}

bool Scene::move_in_controls(const Box& from, Key key) {
  const Trail trail = trail_to(from.identity);
  const auto group = std::find_if(std::next(trail.rbegin()), trail.rend(),
                                  [](const Box* box) { return box->node().role == Role::Group; });
  if (group == trail.rend()) return false;
  const auto is_stop = [](const Box& box) { return box.node().takes_focus() && !box.node().skips_focus; };
  Trail members;
  collect_boxes(**group, is_stop, members);
  const auto at = std::ranges::find(members, from.identity, &Box::identity);
  if (at == members.end()) return false;
  if (const Box* next = beside_in_lines(members, at, key)) {
    focus(next->identity, true);
    reveal(next->identity);
  }
  return true;
}

void Scene::enter_tab(const Box& tab) {
  if (!tab.node().checked && !tab.node().is_disabled()) return activate(tab);
  const Trail bar = group_of(trail_to(tab.identity));
  const Identity last = bar.empty() ? tab.identity : bar.back()->identity;
  const auto is_stop = [](const Box& box) { return box.node().takes_focus() && !box.node().skips_focus; };
  Trail stops;
  collect_boxes(
      active_layer(), [&](const Box& box) { return is_stop(box) || box.identity == last; }, stops);
  const auto at = std::ranges::find(stops, last, &Box::identity);
  if (at == stops.end() || at + 1 == stops.end()) return;
  focus((*(at + 1))->identity, true);
  reveal(focused_);
}

bool Scene::switch_tab(bool backwards) {
  const Box* focused = find(focused_);
  const Box* chosen = nullptr;
  if (focused && focused->node().role == Role::Tab) {
    chosen = focused;
  } else {
    Trail tabs;
    collect(
        active_layer(), [](const Node& node) { return node.role == Role::Tab && node.takes_focus(); }, tabs);
    if (tabs.empty()) return false;
    const Trail bar = group_of(trail_to(tabs.front()->identity));
    const auto checked = std::ranges::find_if(bar, [](const Box* tab) { return tab->node().checked; });
    chosen = checked != bar.end() ? *checked : tabs.front();
  }
  const bool had_focus = chosen == focused;
  const Identity before = focused_;
  const bool by_keyboard = focus_by_keyboard_;
  if (!move_in_group(*chosen, !backwards)) return false;
  // Only the page changes: the focus stays where the user had put it.
  if (!had_focus) focus(before, by_keyboard);
  return true;
}

namespace {

/// Letters typed within this of each other make one word.
constexpr Duration type_ahead_pause{1000};

/// The entry that the typed letters choose, from the names in lower case, going on from the chosen one. One letter, or
/// the same letter again and again, goes round those that begin with it; a word stays on the chosen entry while it
/// begins so, and else goes to the next that does.
std::optional<std::size_t> typed_choice(const std::vector<std::string>& names, std::optional<std::size_t> chosen,
                                        const std::string& typed) {
  const std::string_view letter = zr_base::text::first_chars(typed, 1);
  bool one_letter = !letter.empty() && typed.size() % letter.size() == 0;
  for (std::size_t at = 0; one_letter && at < typed.size(); at += letter.size())
    one_letter = std::string_view(typed).substr(at, letter.size()) == letter;
  const std::string_view wanted = one_letter ? letter : std::string_view(typed);
  const std::size_t start = !chosen ? 0 : one_letter ? *chosen + 1 : *chosen;
  for (std::size_t step = 0; step < names.size(); ++step) {
    const std::size_t index = (start + step) % names.size();
    if (names[index].starts_with(wanted)) return index;
  }
  return std::nullopt;
}

/// An entry's name as letters typed find it: in lower case, and without the marks that set a name from outside apart,
/// so that an entry that such a name begins is found by its first letter.
std::string typed_name(std::string_view name) { return zr_base::text::to_lower(zr_base::text::without_isolates(name)); }

bool is_letter(const KeyPress& press) { return press.key == Key::Character && !zr_base::text::is_blank(press.text); }

/// The keys that open and close a pick list in the programs of the system. Alt+F4 is the window's.
bool toggles_list(const KeyPress& press) {
  if (press.ctrl || press.meta) return false;
  if (press.key == Key::F4) return !press.alt && !press.shift;
  return press.alt && (press.key == Key::Down || press.key == Key::Up);
}

/// The entries of a pick list's menu, which is not laid out while it is closed.
void collect_entries(const Node& node, std::vector<const Node*>& entries) {
  if (node.takes_focus()) entries.push_back(&node);
  for (const auto& child : node.children)
    if (child) collect_entries(*child.node(), entries);
}

}  // namespace

std::string Scene::type_ahead(Identity list, const KeyPress& press, Instant at) {
  if (list != typed_into_ || at - typed_at_ > type_ahead_pause) typed_.clear();
  typed_into_ = list;
  typed_at_ = at;
  return typed_ += zr_base::text::to_lower(press.text);
}

bool Scene::move_in_menu(const KeyPress& press, Instant at) {
  Trail entries;
  collect(*menu_, std::mem_fn(&Node::takes_focus), entries);
  if (entries.empty()) return false;
  const Box* chosen = nullptr;
  if (press.key == Key::Home) chosen = entries.front();
  if (press.key == Key::End) chosen = entries.back();
  if (is_letter(press)) {
    const auto items = items_of(*menu_);
    std::vector<std::string> names;
    for (const Box* entry : entries) {
      const auto item = std::ranges::find(items, entry, &Item::box);
      names.push_back(item == items.end() ? std::string() : typed_name(item->name));
    }
    const auto at_focus = std::ranges::find(entries, focused_, &Box::identity);
    const auto from = at_focus == entries.end() ? std::nullopt : std::optional<std::size_t>(at_focus - entries.begin());
    if (const auto index = typed_choice(names, from, type_ahead(menu_owner_, press, at))) chosen = entries[*index];
  }
  if (!chosen) return press.key != Key::Character;
  focus(chosen->identity, true);
  reveal(chosen->identity);
  return true;
}

bool Scene::choose_in_closed_list(const Box& list, const KeyPress& press, Instant at) {
  std::vector<const Node*> entries;
  collect_entries(*list.node().extras().menu.node(), entries);
  if (entries.empty()) return true;
  const auto checked = std::ranges::find_if(entries, &Node::checked);
  const std::optional<std::size_t> chosen =
      checked == entries.end() ? std::nullopt : std::optional<std::size_t>(checked - entries.begin());
  std::optional<std::size_t> next;
  const std::size_t last = entries.size() - 1;
  switch (press.key) {
    case Key::Home: next = 0; break;
    case Key::End: next = last; break;
    case Key::Up: next = chosen ? (*chosen > 0 ? *chosen - 1 : 0) : 0; break;
    case Key::Down: next = chosen ? std::min(*chosen + 1, last) : 0; break;
    default: {
      std::vector<std::string> names;
      for (const Node* entry : entries) names.push_back(typed_name(name_of(*entry)));
      next = typed_choice(names, chosen, type_ahead(list.identity, press, at));
    }
  }
  // The choice is made as a press in the open list makes it, and is heard as the list's new value.
  if (next && next != chosen) run(entries[*next]->extras().on_press);
  changed_ = true;
  return true;
}

bool Scene::toggle_list() {
  if (menu_) {
    Trail entries;
    collect(*menu_, std::mem_fn(&Node::takes_focus), entries);
    const auto entry = std::ranges::find(entries, focused_, &Box::identity);
    // As Enter does: the list closes on the entry that the arrows moved to. Escape leaves the choice as it was.
    if (entry != entries.end()) return activate(**entry), true;
    return close_menu(), true;
  }
  const Box* box = find(focused_);
  if (!box || !box->node().extras().menu || box->node().is_disabled()) return false;
  // Opened by a key, the list is the keyboard's, even where a click had put the focus on it: Enter and Space choose.
  focus(box->identity, true);
  open_menu(box->identity);
  return true;
}

bool Scene::move_to_region(bool backwards) {
  Trail regions;
  collect(
      active_layer(), [](const Node& node) { return node.is_region; }, regions);
  if (regions.empty()) return false;
  const Identity from = focused_ ? focused_ : heading_ ? heading_ : tab_from_;
  const Trail trail = from ? trail_to(from) : Trail{};
  const auto at =
      std::ranges::find_if(regions, [&](const Box* region) { return std::ranges::count(trail, region) > 0; });
  // From nowhere in them, forwards starts at the first and backwards at the last.
  const std::size_t count = regions.size();
  const std::size_t here = at != regions.end() ? static_cast<std::size_t>(at - regions.begin())
                           : backwards         ? 0
                                               : count - 1;
  for (std::size_t step = 1; step <= count; ++step) {
    const Box& region = *regions[(here + (backwards ? count - step : step)) % count];
    // A page is arrived at as by going to it: its first field, or else its heading; another part at its first control.
    Trail headings, stops;
    collect(
        region, [](const Node& node) { return node.role == Role::Heading; }, headings);
    collect(
        region, [](const Node& node) { return node.takes_focus() && !node.skips_focus; }, stops);
    const bool has_field = std::ranges::any_of(stops, [](const Box* stop) { return stop->node().is_field(); });
    if (!region.node().extras().page.empty() && (has_field || !headings.empty())) {
      land_in(region, headings.empty() ? nullptr : headings.front());
    } else if (!stops.empty()) {
      focus(stops.front()->identity, true);
    } else {
      continue;
    }
    reveal(focused_ ? focused_ : heading_);
    changed_ = true;
    return true;
  }
  return false;
}

bool Scene::key(const KeyPress& press, Instant at) {
  keys_last_ = true;
  follows_landed_ = false;
  seeking_end_ = 0;
  if (press.key == Key::Tab && press.ctrl && !press.alt && !press.meta) return switch_tab(press.shift);
  if (press.key == Key::F6 && !press.ctrl && !press.alt && !press.meta) return move_to_region(press.shift);
  if (toggles_list(press) && toggle_list()) return true;
  const Box* box = find(focused_);
  const bool on_row = box && (box->node().role == Role::TableRow || box->node().role == Role::ListItem);
  // As in the tables of the system, Ctrl+Home and Ctrl+End on a row go to the first row and to the last.
  if (press.ctrl && !press.alt && !press.meta && on_row && (press.key == Key::Home || press.key == Key::End))
    return page_in_list(*box, press.key);
  if (press.ctrl || press.alt || press.meta) return false;
  if (box && box->node().role == Role::Tab && (press.key == Key::Enter || press.text == " "))
    return enter_tab(*box), true;
  if (box && shows_focus_ring(*box) && (press.key == Key::Enter || press.text == " ")) return activate(*box), true;
  const bool on_closed_list = !menu_ && box && box->node().extras().menu && !box->node().is_disabled();
  if (on_closed_list && (is_letter(press) || press.key == Key::Home || press.key == Key::End || press.key == Key::Up ||
                         press.key == Key::Down))
    return choose_in_closed_list(*box, press, at);

  switch (press.key) {
    case Key::Tab: return move_focus(press.shift), true;
    case Key::Escape:
      if (menu_) return close_menu(), true;
      if (box && box->node().is_field()) {
        const Identity field = box->identity;
        const bool landed = field == landed_;
        focus(0, false);
        tab_from_ = field;
        // Inside a dialog the same Escape closes it, as it does in the programs of the system; a dialog that a press
        // beside it does not close is left to the program's own Escape. So is the Escape from a field of the page that
        // the page gave the focus to, not the user.
        if (&active_layer() != &root_) return dismiss_layer();
        return !landed;
      }
      return dismiss_layer();
    case Key::Left:
    case Key::Right:
      if (box && is_grouped(box->node()) && !box->node().is_field())
        return move_in_group(*box, press.key == Key::Right);
      if (!box || box->node().is_field()) return false;
      return move_in_grid(*box, press.key) || move_in_controls(*box, press.key) ||
             scroll_across(*box, press.key == Key::Right);
    case Key::Up:
    case Key::Down:
      if (menu_) return move_focus(press.key == Key::Up), true;
      if (box && box->node().role == Role::Radio) return move_in_group(*box, press.key == Key::Down);
      if (box && box->node().role == Role::TableRow && move_in_table(*box, press.key == Key::Down)) return true;
      if (box && !box->node().is_field() && (move_in_grid(*box, press.key) || move_in_controls(*box, press.key)))
        return true;
      return scroll_by_key(press.key);
    case Key::Home:
    case Key::End:
      if (menu_) return move_in_menu(press, at);
      // As the arrows go along the points of a chart or the tabs of a bar, these go to their first and last.
      if (box && is_grouped(box->node()) && !box->node().is_field())
        return move_in_group(*box, press.key == Key::End, true);
      [[fallthrough]];
    case Key::PageUp:
    case Key::PageDown:
      if (on_row && page_in_list(*box, press.key)) return true;
      return scroll_by_key(press.key);
    case Key::Character: return menu_ && move_in_menu(press, at);
    default: return false;
  }
}

}  // namespace zr_gui::engine
