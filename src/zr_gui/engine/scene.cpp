#include "zr_gui/engine/scene.h"

#include <cmath>

#include "zr_base/text.h"
#include "zr_gui/engine/items.h"

namespace zr_gui::engine {
namespace {

constexpr float least_thumb_length = 32;
constexpr float menu_gap = 4;
constexpr float tallest_menu = 320;
constexpr float widest_tooltip = 320;
constexpr float reveal_margin = 12;

bool extend_to(const Box& box, Identity identity, Trail& trail) {
  trail.push_back(&box);
  if (box.identity == identity) return true;
  for (const auto& child : box.children)
    if (extend_to(child, identity, trail)) return true;
  trail.pop_back();
  return false;
}

const Box* topmost_overlay(const Box& box) {
  for (auto child = box.children.rbegin(); child != box.children.rend(); ++child)
    if (const Box* found = topmost_overlay(*child)) return found;
  return box.is_overlay ? &box : nullptr;
}

Size content_size(const Box& area) {
  if (area.children.empty()) return {};
  const Rect inner = area.content_rect(), content = area.children.front().rect;
  return {content.width + area.rect.width - inner.width, content.height + area.rect.height - inner.height};
}

float kept_inside(float start, float length, float room) { return std::max(std::min(start, room - length), 0.0f); }

/// How far a viewport must move on one axis to show the whole span, or at least its start.
float distance_to_show(float start, float end, float view_start, float view_end) {
  if (start < view_start) return start - view_start - reveal_margin;
  return end > view_end ? std::min(end - view_end + reveal_margin, start - view_start) : 0;
}

const Box* text_of(const Box& box, const std::string& words) {
  if (box.node().kind == Kind::Text && box.node().text == words) return &box;
  for (const auto& child : box.children)
    if (const Box* found = text_of(child, words)) return found;
  return nullptr;
}

/// A text whose words are those of a box's description, as the message under a field. Only its own group is searched,
/// within the area that scrolls it: the same words further off are not its.
const Box* written_description(const Trail& trail) {
  const std::string& words = trail.back()->node().extras().description;
  if (words.empty()) return nullptr;
  constexpr int nearest_groups = 3;
  int groups = 0;
  for (auto outer = trail.rbegin() + 1; outer != trail.rend() && groups < nearest_groups; ++outer, ++groups) {
    if ((*outer)->node().kind == Kind::Scroll || (*outer)->is_overlay) break;
    if (const Box* found = text_of(**outer, words)) return found;
  }
  return nullptr;
}

}  // namespace

namespace {

/// The innermost page mark, and the first heading within it.
void find_page(const Box& box, const Box*& page, const Box*& heading) {
  if (!box.node().extras().page.empty()) page = &box, heading = nullptr;
  if (!heading && box.node().role == Role::Heading) heading = &box;
  for (const auto& child : box.children) find_page(child, page, heading);
}

/// What Tab stops at, in its order, and the box that had the focus.
void collect_stops(const Box& box, Identity focused, Trail& found) {
  if ((box.node().takes_focus() && !box.node().skips_focus) || box.identity == focused) found.push_back(&box);
  for (const auto& child : box.children) collect_stops(child, focused, found);
}

const Box* first_field(const Box& box, bool in_sight = true) {
  const Node& node = box.node();
  if (node.is_field() && node.takes_focus() && !node.skips_focus && (!in_sight || !box.rect.within(box.clip).empty()))
    return &box;
  for (const auto& child : box.children)
    if (const Box* found = first_field(child, in_sight)) return found;
  return nullptr;
}

}  // namespace

void Scene::show(Element view, Size window) {
  size_ = window;
  ++view_number_;
  const Box before =
      std::exchange(root_, lay_out(overlay_host(std::move(view)), {window.width, true}, {window.height, true}, 0, 0));
  menu_.reset();
  place_all();
  std::erase_if(remembered_,
                [&](const auto& entry) { return entry.second.seen_in != view_number_ && !entry.second.kept; });

  Identity gone = 0;
  const bool gone_by_keyboard = focus_by_keyboard_;
  if (focused_ != menu_owner_ && !(is_reachable(focused_) && find(focused_)->node().takes_focus())) {
    // Covered by a dialog, or off while it works: it is still there, and wants the focus back.
    if (find(focused_))
      set_aside_.push_back({focused_, focus_by_keyboard_, page_key_});
    else
      gone = focused_;
    // Kept, so that the focus that the program gives next is the keyboard's when the user works by keys.
    focus(0, focus_by_keyboard_);
  }
  arrive_at_page(restore_focus());
  if (gone && !focused_ && !heading_read()) remember_beside(before, gone, gone_by_keyboard);
  if (seeking_end_) go_on_to_the_end();
  if (const Box* pressed = find(std::exchange(activated_, 0));
      pressed && pressed->identity == focused_ && name_of(pressed->node()) != activated_name_) {
    const Box* page = nullptr;
    const Box* heading = nullptr;
    const Box* overlay = topmost_overlay(root_);
    find_page(overlay ? *overlay : root_, page, heading);
    land_in(page ? *page : overlay ? *overlay : root_, heading);
  }
  // Where a page puts the focus, or the reading where it gives no field the focus, is brought into a short window's
  // sight, and kept there as what the page loads above it pushes it down, until the user does anything: else the user
  // would type unseen, or read from a heading that is not on the screen.
  // A description that comes to the focused control, as the message under a field when what was typed is refused or
  // cut, is brought into sight with it.
  if (const Box* box = find(focused_)) {
    std::pair described{focused_, box->node().extras().description};
    if (std::exchange(described_, described) != described && !described_.second.empty() &&
        box->rect.within(box->clip) == box->rect)
      reveal(focused_);
  }
  const Identity landing = landed_ && landed_ == focused_ ? landed_ : heading_read();
  if (const Box* box = find(landing); box && follows_landed_ && box->rect.within(box->clip) != box->rect)
    landing == landed_ ? reveal(landing) : reveal_with_what_follows(landing);
}

void Scene::reveal_with_what_follows(Identity heading) {
  const Trail trail = trail_to(heading);
  const auto area = std::find_if(trail.rbegin() + (trail.empty() ? 0 : 1), trail.rend(), [](const Box* box) {
    return box->node().kind == Kind::Scroll && box->node().y.scrolls;
  });
  if (area == trail.rend()) return reveal(heading);
  // Brought in at its foot, the heading would be read with nothing under it in sight: it goes to the top instead,
  // a margin below the area's edge, and what it heads fills the rest.
  Rect wanted = trail.back()->rect;
  wanted.y -= reveal_margin;
  wanted.height = std::max(wanted.height + reveal_margin, (*area)->rect.height - reveal_margin);
  reveal_part(heading, wanted);
}

void Scene::arrive_at_page(const std::optional<SetAside>& given_back) {
  const Box* overlay = topmost_overlay(root_);
  const Box& layer = overlay ? *overlay : root_;
  const Box* page = nullptr;
  const Box* heading = nullptr;
  find_page(layer, page, heading);
  // The heading's place tells one screen of a section from another; its words may change with the language.
  std::string place = std::to_string(layer.identity) + '/' + (page ? page->node().extras().page : "");
  std::string key = place + '/' + std::to_string(heading ? heading->identity : 0);
  if (key == page_key_ && !landing_) return;
  const bool same_place = place == page_place_;
  const bool given_back_here = given_back && focused_ == given_back->identity && given_back->page_key == key;
  if (key != page_key_) {
    page_key_ = std::move(key);
    page_place_ = std::move(place);
    ++pages_shown_;
    heading_ = 0;
  }
  landing_ = false;
  const Box& area = page ? *page : layer;
  Trail trail;
  if (focused_ && extend_to(area, focused_, trail)) return;
  // A dialog that has closed over the page it was opened on gives the focus back to what opened it, wherever in the
  // window that stands, as the bell of the notices in the top bar. One whose choice went to another page, as the leave
  // dialog of a form left by the menu, leaves that page to take it as it would without the dialog.
  if (given_back_here) return;
  // What a message from behind changes in the same page, a notice above its heading or the heading of a page that
  // has loaded, leaves the field where the user types beside the page alone.
  if (const Box* box = find(focused_); same_place && box && box->node().is_field() && is_reachable(focused_)) return;
  land_in(area, heading);
}

void Scene::remember_beside(const Box& before, Identity gone, bool by_keyboard) {
  // Within the layer that it was in: the controls of a dialog that has closed are all gone with it.
  Trail trail;
  if (!extend_to(before, gone, trail)) return;
  const auto layer = std::find_if(trail.rbegin(), trail.rend(), [](const Box* box) { return box->is_overlay; });
  Trail stops;
  collect_stops(layer == trail.rend() ? before : **layer, gone, stops);
  const auto at = std::ranges::find(stops, gone, &Box::identity);
  if (at == stops.end()) return;
  // Those after it first, nearest first, then those before it.
  Beside beside{.by_keyboard = by_keyboard};
  for (auto after = at + 1; after != stops.end(); ++after) beside.candidates.push_back((*after)->identity);
  for (auto earlier = std::make_reverse_iterator(at); earlier != stops.rend(); ++earlier)
    beside.candidates.push_back((*earlier)->identity);
  beside_ = std::move(beside);
}

void Scene::settle_focus() {
  const auto beside = std::exchange(beside_, std::nullopt);
  // The program may have given the focus itself meanwhile, as a deletion gives it to its undo.
  if (!beside || focused_ || heading_read()) return;
  for (const Identity candidate : beside->candidates)
    if (const Box* box = find(candidate);
        box && box->node().takes_focus() && !box->node().skips_focus && is_reachable(candidate)) {
      focus(candidate, beside->by_keyboard);
      reveal(focused_);
      return;
    }
}

void Scene::land_in(const Box& area, const Box* heading) {
  if (const Box* field = first_field(area)) {
    focus(field->identity, false);
    landed_ = field->identity;
    follows_landed_ = true;
    return;
  }
  focus(0, false);
  // A dialog shows at once where its reading starts and Tab goes on from, whatever brought it: with no field, nothing
  // else in it would be marked, and one that comes up by itself, as the order offered back at the start, would show
  // no focus at all.
  heading_by_keyboard_ = keys_last_ || topmost_overlay(root_);
  // Not where the page comes back scrolled to the place where the user left it.
  const Trail trail = heading ? trail_to(heading->identity) : Trail{};
  follows_landed_ = heading && std::ranges::none_of(trail, [&](const Box* box) {
                      return box->node().kind == Kind::Scroll && offset(box->identity) != Point{};
                    });
  if (heading) heading_ = tab_from_ = heading->identity;
  // A page that is still loading lands on what comes first.
  landing_ = !heading;
}

bool Scene::hands_typing_to_field(const KeyPress& press) {
  if (press.key != Key::Character || press.ctrl || press.alt || press.meta || menu_ ||
      zr_base::text::is_blank(press.text) || !heading_read())
    return false;
  const Box* overlay = topmost_overlay(root_);
  const Box& layer = overlay ? *overlay : root_;
  const Box* page = nullptr;
  const Box* heading = nullptr;
  find_page(layer, page, heading);
  const Box* field = first_field(page ? *page : layer, false);
  if (!field || !is_reachable(field->identity)) return false;
  focus(field->identity, false);
  landed_ = field->identity;
  reveal(landed_);
  return true;
}

std::optional<Scene::SetAside> Scene::restore_focus() {
  std::erase_if(set_aside_, [&](const SetAside& aside) { return !find(aside.identity); });
  if (set_aside_.empty() || !is_reachable(set_aside_.back().identity)) return {};
  SetAside latest = set_aside_.back();
  // Once the user has put the focus elsewhere in the same layer, it stays there.
  if (focused_ && focused_ != latest.identity) return set_aside_.pop_back(), std::nullopt;
  if (!find(latest.identity)->node().takes_focus()) return {};
  set_aside_.pop_back();
  focus(latest.identity, latest.by_keyboard);
  return latest;
}

bool Scene::is_reachable(Identity identity) const {
  Trail trail;
  return identity && extend_to(active_layer(), identity, trail);
}

void Scene::place_all() {
  offset_owners_.clear();
  place(root_, {}, {0, 0, size_.width, size_.height});
  place_menu();
  update_hover();
  changed_ = true;
}

void Scene::place(Box& box, Point origin, Rect clip) {
  const Node& node = box.node();
  box.rect.x = origin.x + box.position.x;
  box.rect.y = origin.y + box.position.y;
  box.clip = clip;
  if (node.kind == Kind::Windowed) show_visible_rows(box);
  if (node.kind == Kind::Scroll && !node.extras().scrolls_with.empty())
    offset_owners_[box.identity] = identity_of(node.extras().scrolls_with);
  const Point scrolled = node.kind == Kind::Scroll ? settle_offset(box) : Point{};
  const Point inner{box.rect.x + node.padding.left - scrolled.x, box.rect.y + node.padding.top - scrolled.y};
  for (auto& child : box.children) place(child, inner, node.clips ? clip.within(box.rect) : clip);
}

Point Scene::settle_offset(const Box& area) {
  Remembered& memory = remembered_[offset_owner(area.identity)];
  memory.seen_in = view_number_;
  memory.kept = area.node().keeps_offset;
  const Size content = content_size(area);
  memory.offset = {
      area.node().x.scrolls ? std::round(kept_inside(memory.offset.x, area.rect.width, content.width)) : 0,
      area.node().y.scrolls ? std::round(kept_inside(memory.offset.y, area.rect.height, content.height)) : 0};
  const auto& report = area.node().extras().on_scroll;
  if (offset_owner(area.identity) == area.identity &&
      std::exchange(memory.reported_offset, memory.offset) != memory.offset && report)
    report({memory.offset, {area.rect.width, area.rect.height}, content});
  return memory.offset;
}

void Scene::show_visible_rows(Box& list) {
  const Extras& extras = list.node().extras();
  const float pitch = std::max(extras.row_height + list.node().spacing, 1.0f);
  const auto row_at = [&](float y, float beyond) {
    const float row = std::floor((y - list.content_rect().y) / pitch) + beyond;
    return static_cast<std::size_t>(std::clamp(row, 0.0f, static_cast<float>(extras.row_count)));
  };
  // One more on each side, for their shadows and for Tab to reach.
  const auto first = row_at(list.clip.y, -1), end = std::max(first, row_at(list.clip.bottom(), 2));
  show_rows(list, first, end);

  Remembered& memory = remembered_[list.identity];
  memory.seen_in = view_number_;
  const auto now = std::tuple(first, end, extras.row_count);
  auto before = std::tie(memory.first_row, memory.end_row, memory.row_count);
  if (before == now) return;
  before = now;
  if (extras.on_visible) extras.on_visible(first, end);
}

void Scene::place_menu() {
  Trail trail;
  const Box* overlay = menu_owner_ ? topmost_overlay(root_) : nullptr;
  if (!menu_owner_ || !extend_to(overlay ? *overlay : root_, menu_owner_, trail) ||
      !trail.back()->node().extras().menu) {
    menu_owner_ = 0;
    menu_.reset();
    return;
  }
  const Rect anchor = trail.back()->rect;
  const float below = size_.height - anchor.bottom() - 2 * menu_gap, above = anchor.y - 2 * menu_gap;
  if (!menu_) {
    const Element& popup = trail.back()->node().extras().menu;
    const Span height{std::min(std::max(below, above), tallest_menu)};
    const float natural = lay_out(popup, {}, height, menu_owner_, 0).rect.width;
    menu_ =
        lay_out(popup, {std::min(std::max(natural, anchor.width), size_.width), true}, height, menu_owner_, 1 << 21);
  }
  const float top = menu_->rect.height <= below ? anchor.bottom() + menu_gap : anchor.y - menu_gap - menu_->rect.height;
  place(*menu_, {kept_inside(anchor.x, menu_->rect.width, size_.width), top}, root_.rect);
}

void Scene::place_tooltip(const Trail& hits) {
  tooltip_.reset();
  const auto owner = std::ranges::find_if(hits, [](const Box* box) { return bool(box->node().extras().tooltip); });
  if (owner == hits.end() || pressed_) return;

  const Extras& extras = (*owner)->node().extras();
  Box tip = lay_out(extras.tooltip, {std::min(widest_tooltip, size_.width)}, {}, 0, 1);
  const Rect around = (*owner)->rect.grown(extras.tooltip_gap);
  place(tip, tooltip_place(around, {tip.rect.width, tip.rect.height}, extras.tooltip_side, size_), root_.rect);
  tooltip_ = std::move(tip);
}

Point tooltip_place(Rect around, Size tip, Side side, Size room) {
  const auto fits = [&](Side on) {
    switch (on) {
      case Side::Top: return around.y >= tip.height;
      case Side::Bottom: return around.bottom() + tip.height <= room.height;
      case Side::Left: return around.x >= tip.width;
      case Side::Right: return around.right() + tip.width <= room.width;
    }
    return true;
  };
  // Slid back into the window on its own side, it would lie over what it names, and over the words the user reads.
  const Side opposite = static_cast<Side>((static_cast<int>(side) + 2) % 4);
  if (!fits(side) && fits(opposite)) side = opposite;
  Point at{std::round(around.center().x - tip.width / 2), std::round(around.center().y - tip.height / 2)};
  switch (side) {
    case Side::Top: at.y = around.y - tip.height; break;
    case Side::Bottom: at.y = around.bottom(); break;
    case Side::Left: at.x = around.x - tip.width; break;
    case Side::Right: at.x = around.right(); break;
  }
  return {kept_inside(at.x, tip.width, room.width), kept_inside(at.y, tip.height, room.height)};
}

const Box& Scene::active_layer() const { return menu_ ? *menu_ : page_layer(); }

const Box& Scene::page_layer() const {
  const Box* overlay = topmost_overlay(root_);
  return overlay ? *overlay : root_;
}

Trail Scene::trail_to(Identity identity) const {
  Trail trail;
  if (identity && !extend_to(root_, identity, trail) && menu_) extend_to(*menu_, identity, trail);
  return trail;
}

const Box* Scene::find(Identity identity) const {
  const Trail trail = trail_to(identity);
  return trail.empty() ? nullptr : trail.back();
}

Point Scene::offset(Identity area) const {
  const auto memory = remembered_.find(offset_owner(area));
  return memory == remembered_.end() ? Point{} : memory->second.offset;
}

void Scene::scroll_to(Identity area, Point offset) {
  if (this->offset(area) == offset) return;
  remembered_[offset_owner(area)].offset = offset;
  place_all();
}

void Scene::reveal(Identity identity) {
  const Trail trail = trail_to(identity);
  if (trail.empty()) return;
  // With its description where it is written, as the most allowed under a number that was cut.
  Rect wanted = trail.back()->rect;
  if (const Box* words = written_description(trail)) {
    const float left = std::min(wanted.x, words->rect.x), top = std::min(wanted.y, words->rect.y);
    wanted = {left, top, std::max(wanted.right(), words->rect.right()) - left,
              std::max(wanted.bottom(), words->rect.bottom()) - top};
  }
  reveal_part(identity, wanted);
}

void Scene::reveal_part(Identity identity, Rect wanted) {
  const Trail trail = trail_to(identity);
  if (trail.empty()) return;
  for (auto outer = trail.rbegin() + 1; outer != trail.rend(); ++outer) {
    const Box& area = **outer;
    if (area.node().kind != Kind::Scroll) continue;
    const Rect view = area.rect;
    const Point move{area.node().x.scrolls ? distance_to_show(wanted.x, wanted.right(), view.x, view.right()) : 0,
                     area.node().y.scrolls ? distance_to_show(wanted.y, wanted.bottom(), view.y, view.bottom()) : 0};
    Point& offset = remembered_[offset_owner(area.identity)].offset;
    offset = {offset.x + move.x, offset.y + move.y};
    wanted.x -= move.x;
    wanted.y -= move.y;
  }
  place_all();
}

std::vector<Scrollbar> Scene::scrollbars(const Box& area) const {
  std::vector<Scrollbar> bars;
  if (area.node().kind != Kind::Scroll) return bars;
  const Rect view = area.rect;
  const Size content = content_size(area);
  const Point at = offset(area.identity);
  const auto thumb = [](float room, float whole, float offset) {
    const float length = std::min(std::max(room * room / whole, least_thumb_length), room);
    return std::pair{offset / (whole - room) * (room - length), length};
  };
  if (area.node().y.scrolls && content.height > view.height) {
    const auto [start, length] = thumb(view.height, content.height, at.y);
    const float x = view.right() - scrollbar_breadth;
    bars.push_back({{x, view.y, scrollbar_breadth, view.height}, {x, view.y + start, scrollbar_breadth, length}, true});
  }
  if (area.node().x.scrolls && content.width > view.width) {
    const auto [start, length] = thumb(view.width, content.width, at.x);
    const float y = view.bottom() - scrollbar_breadth;
    bars.push_back({{view.x, y, view.width, scrollbar_breadth}, {view.x + start, y, length, scrollbar_breadth}, false});
  }
  return bars;
}

bool Scene::is_active(const Box& area, const Scrollbar& bar) const {
  if (drag_) return drag_->area == area.identity && drag_->vertical == bar.vertical;
  return is_hovered(area) && bar.track.contains(*pointer_);
}

bool Scene::grab_scrollbar(const Trail& hits, Point position) {
  for (const Box* area : hits) {
    for (const auto& bar : scrollbars(*area)) {
      if (!bar.track.contains(position)) continue;
      const Point grip = bar.thumb.contains(position) ? position : bar.thumb.center();
      drag_ = {area->identity, bar.vertical, bar.vertical ? grip.y - bar.thumb.y : grip.x - bar.thumb.x};
      drag_thumb(position);
      return true;
    }
  }
  return false;
}

void Scene::drag_thumb(Point position) {
  const Box* area = find(drag_->area);
  if (!area) return;
  const Size content = content_size(*area);
  Point to = offset(drag_->area);
  for (const auto& [track, thumb, vertical] : scrollbars(*area)) {
    if (vertical != drag_->vertical) continue;
    if (vertical)
      to.y = (position.y - drag_->grip - track.y) / std::max(track.height - thumb.height, 1.0f) *
             (content.height - track.height);
    else
      to.x = (position.x - drag_->grip - track.x) / std::max(track.width - thumb.width, 1.0f) *
             (content.width - track.width);
  }
  scroll_to(drag_->area, to);
}

void Scene::wheel(Point position, Point distance) {
  follows_landed_ = false;
  seeking_end_ = 0;
  pointer_ = position;
  for (const Box* area : hits_at(position)) {
    if (area->node().kind != Kind::Scroll) continue;
    const Size content = content_size(*area);
    const Point from = offset(area->identity);
    const Point to{area->node().x.scrolls ? kept_inside(from.x + distance.x, area->rect.width, content.width) : 0,
                   area->node().y.scrolls ? kept_inside(from.y + distance.y, area->rect.height, content.height) : 0};
    if (to != from) return scroll_to(area->identity, to);
  }
}

}  // namespace zr_gui::engine
