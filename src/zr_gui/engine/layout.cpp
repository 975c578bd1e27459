/*
 * Gives each element a box with a size, and places its children within it. `lay_out` turns the
 * span offered by the parent and the element's own limits into the room for its content, and an
 * `Arranger` fills that room by calling `lay_out` again for the children. A box does not know its
 * own position: whoever laid it out sets that afterwards. A child may be laid out more than once
 * before its line is settled, the last result replacing the others. A windowed list only gets its
 * size here, and its rows come later through `show_rows`.
 */
#include "zr_gui/engine/layout.h"

#include <cmath>
#include <numeric>

namespace zr_gui::engine {
namespace {

/// The room for an element's content on one axis.
struct Room {
  float max;
  /// The box will be this large whatever the content is.
  bool settled;
  // Falls below zero when the padding is more than the least size, which then has no effect.
  float min;

  float size_for(float content) const { return settled ? max : std::max(content, min); }
};

// An exact span is the parent's decision and overrides the element's own limits. Otherwise the
// minimum wins over the maximum: a span of 300 with a maximum of 200 and a minimum of 250 gives
// 250. A fixed length is kept even where the span is smaller, so it may overflow.
Room room_for(const Axis& axis, Span span, float padding) {
  float max = span.exact ? span.max : std::max(std::min(span.max, axis.max), axis.min);
  if (axis.is_fixed() && !span.exact) max = std::min(axis.length->value, axis.max);
  // In endless room, as inside a scroll area, an element that fills has nothing to fill and is
  // sized by its content.
  const bool settled = std::isfinite(max) && (span.exact || axis.is_fixed() || axis.fills());
  return {std::max(max - padding, 0.0f), settled, axis.min - padding};
}

/// Content that cannot be smaller overflows a box with a limit.
float limited(float length, const Axis& axis, Span span) {
  return span.exact ? length : std::min(length, std::max(axis.max, axis.min));
}

/// A picture whose shape cannot be shown takes the box of one twice as broad as high, where its backdrop shows.
Size bounded_shape(const Picture& picture) {
  if (!picture.sensible()) return {2, 1};
  const Size natural = picture.size();
  return {std::min(natural.width, natural.height * picture_stretch),
          std::min(natural.height, natural.width * picture_stretch)};
}

// Half a free space is rounded, so 15 gives 8 and centred content stays on whole pixels. `Start`
// and `Stretch` give 0. Where the content is larger than its box, `free` is negative and the
// content sticks out at the start.
float aligned(Align align, float free) {
  if (align == Align::Center) return std::round(free / 2);
  return align == Align::End ? free : 0;
}

/// Lays out one box's children, and gives the size of its content.
class Arranger {
 public:
  Arranger(Box& box, Room width, Room height) : box_(box), node_(box.node()), width_(width), height_(height) {}

  Size arrange() {
    switch (node_.kind) {
      case Kind::Row: return line(true);
      case Kind::Column: return line(false);
      case Kind::Wrap: return wrapped_lines();
      case Kind::Stack: return layers();
      case Kind::Container: return node_.children.empty() ? settle({}) : single(node_.children.front());
      case Kind::OverlayHost: return with_overlays();
      case Kind::Scroll: return scrolled();
      // The builder is given the room without the padding. It runs at each layout of this box, and
      // a row or column may lay out the same child several times.
      case Kind::Responsive: return single(node_.extras().build({width_.max, height_.max}));
      // The height follows from the count alone: 100 rows of 40, 8 apart, take 100 * 48 - 8 =
      // 4792. With no rows the sum would be -8, hence the lower bound of 0.
      case Kind::Windowed: return settle({0, std::max(rows_pitch() * node_.extras().row_count - node_.spacing, 0.0f)});
      case Kind::Text: return settle(measure_text(node_.text, node_.font, width_.max, node_.max_lines));
      case Kind::Input:
      // The typed text does not count: a field is one line high, as 14 * 1.3 = 18.2 gives 18, and
      // without a settled width or a minimum it has none.
      case Kind::Editor: return settle({0, std::round(node_.font.size * node_.font.line_height)});
      case Kind::Picture: return picture();
      default: return settle({});
    }
  }

 private:
  Size settle(Size content) const { return {width_.size_for(content.width), height_.size_for(content.height)}; }
  float rows_pitch() const { return node_.extras().row_height + node_.spacing; }

  Box child(std::size_t place, Span width, Span height) const {
    return lay_out(node_.children[place], width, height, box_.identity, place);
  }

  // The places of children that are not empty. They are kept as they stand in the node, since a
  // child's identity is mixed from its place: a neighbour that turns into `Element{}` must not
  // shift it.
  std::vector<std::size_t> present() const {
    std::vector<std::size_t> places;
    places.reserve(node_.children.size());
    for (std::size_t place = 0; place < node_.children.size(); ++place)
      if (node_.children[place]) places.push_back(place);
    return places;
  }

  Size single(const Element& content) {
    if (!content) return settle({});
    Box& inner = box_.children.emplace_back(lay_out(content, {width_.max}, {height_.max}, box_.identity, 0));
    const Size size = settle({inner.rect.width, inner.rect.height});
    inner.position = {aligned(node_.x.align, size.width - inner.rect.width),
                      aligned(node_.y.align, size.height - inner.rect.height)};
    return size;
  }

  /// Where the picture's shape sets its box, the box is made no longer than `picture_stretch` times its breadth: a
  /// picture of a few pixels across would otherwise take a box many screens long.
  Size picture() const {
    const Size natural = bounded_shape(*node_.extras().picture);
    const float fitting = std::min(width_.max / natural.width, height_.max / natural.height);
    // A picture grows past its natural size only when one side of its box is settled. In a width
    // of 200 and endless height, one of 40 by 20 stays so, but becomes 200 by 100 if that width is
    // settled; one of 400 by 200 shrinks to 200 by 100 either way.
    const float scale = width_.settled || height_.settled ? fitting : std::min(fitting, 1.0f);
    return settle({std::round(natural.width * scale), std::round(natural.height * scale)});
  }

  Size scrolled() {
    if (!node_.children.front()) return settle({});
    const auto within = [&](float width, float height) {
      const Span down{node_.y.scrolls ? unbounded : height};
      Box inner = child(0, {node_.x.scrolls ? unbounded : width}, down);
      // The first pass, in endless width, tells how broad the content is by itself. Content of 300
      // in an area of 500 is then laid out again at 500, while content of 700 keeps its 700 and
      // scrolls.
      if (node_.x.scrolls && inner.node().x.fills() && std::isfinite(width))
        inner = child(0, {std::max(inner.rect.width, width), true}, down);
      if (node_.stretches_content && node_.y.scrolls && inner.node().y.fills() && std::isfinite(height))
        inner = child(0, {node_.x.scrolls ? std::max(inner.rect.width, width) : width, node_.x.scrolls},
                      {std::max(inner.rect.height, height), true});
      return inner;
    };
    // A bar lies over the edge of the area, so what it would cover moves clear of it, unless the area's own padding
    // holds it. The room for the vertical bar is kept whether it shows or not, so that the content does not move when
    // the list grows past the area or shrinks back; the horizontal bar's only while it shows.
    const bool kept_clear = !node_.bar_over_content && node_.x.scrolls != node_.y.scrolls;
    Size clear{};
    if (kept_clear && node_.y.scrolls) clear.width = std::max(scrollbar_breadth - node_.padding.right, 0.0f);
    Box inner = within(std::max(width_.max - clear.width, 0.0f), height_.max);
    // Whether the horizontal bar shows is known only once the content has been measured, so the
    // content is laid out again with less height when it does.
    if (kept_clear && node_.x.scrolls && inner.rect.width > width_.max) {
      clear.height = std::max(scrollbar_breadth - node_.padding.bottom, 0.0f);
      inner = within(width_.max, std::max(height_.max - clear.height, 0.0f));
    }
    // The area is no larger than its room, while the inner box keeps its full size; the difference
    // is what can be scrolled.
    const Size size = settle({std::min(inner.rect.width + clear.width, width_.max),
                              std::min(inner.rect.height + clear.height, height_.max)});
    box_.children.push_back(std::move(inner));
    return size;
  }

  Size layers() {
    Size size = settle({});
    for (const auto place : present()) {
      const bool first = box_.children.empty();
      Box& layer = box_.children.emplace_back(first ? child(place, {width_.max}, {height_.max})
                                                    : child(place, {size.width}, {size.height}));
      // The first layer that is not empty sets the size. Later ones are offered that size as a
      // limit, so they may be smaller and are then aligned within it.
      if (first) size = settle({layer.rect.width, layer.rect.height});
      layer.position = {aligned(node_.x.align, size.width - layer.rect.width),
                        aligned(node_.y.align, size.height - layer.rect.height)};
    }
    return size;
  }

  using Carriers = std::vector<std::pair<Element, Identity>>;

  // Does not look inside a nested host, which has laid out the overlays found there itself.
  // Overlays on the nested host element itself do belong to the outer one. Inner boxes come first,
  // so the overlay of an outer box ends up after theirs.
  static void find_carriers(const Box& box, Carriers& carriers) {
    if (box.node().kind != Kind::OverlayHost)
      for (const auto& inner : box.children) find_carriers(inner, carriers);
    if (!box.node().extras().overlays.empty()) carriers.emplace_back(box.element, box.identity);
  }

  Size with_overlays() {
    // An overlay's identity is mixed from its carrier's identity and a place. Starting this high
    // keeps it apart from those of the carrier's ordinary children.
    constexpr std::size_t first_overlay_place = 1 << 20;
    const Size size = single(node_.children.front());
    // The list grows while it is walked, so overlays carried by an overlay are found too and come
    // after it. Appending may move the boxes in memory, which is why the loop goes by index and
    // the carriers are copied rather than pointed to.
    for (std::size_t searched = 0; searched < box_.children.size(); ++searched) {
      Carriers carriers;
      find_carriers(box_.children[searched], carriers);
      for (const auto& [carrier, identity] : carriers) {
        auto place = first_overlay_place;
        for (const auto& layer : carrier.node()->extras().overlays)
          box_.children.emplace_back(lay_out(layer, {size.width, true}, {size.height, true}, identity, place++))
              .is_overlay = true;
      }
    }
    return size;
  }

  Size wrapped_lines() {
    auto& boxes = box_.children;
    Size content;
    for (const auto place : present()) boxes.push_back(child(place, {width_.max}, {}));
    for (std::size_t first = 0, end = 0; first < boxes.size(); first = end) {
      // Starts one spacing below zero, so that the first box of a line lands at 0. A line takes
      // its first box even when that is too wide, or the loop would never advance. In a room of
      // 100 with spacing 8, boxes of 40, 40 and 30 reach 40, 88 and 126, so the third opens a new
      // line.
      float width = -node_.spacing, height = 0;
      for (; end < boxes.size() && (end == first || width + node_.spacing + boxes[end].rect.width <= width_.max);
           ++end) {
        boxes[end].position.x = width + node_.spacing;
        width += node_.spacing + boxes[end].rect.width;
        height = std::max(height, boxes[end].rect.height);
      }
      const float top = first == 0 ? 0 : content.height + node_.line_spacing.value_or(node_.spacing);
      for (auto index = first; index < end; ++index) {
        // Lines can be aligned across only when the width is settled; otherwise it depends on
        // lines still to come.
        boxes[index].position.x += width_.settled ? aligned(node_.x.align, width_.max - width) : 0;
        boxes[index].position.y = top + aligned(node_.y.align, height - boxes[index].rect.height);
      }
      content = {std::max(content.width, width), top + height};
    }
    return settle(content);
  }

  // A row and a column are one thing, seen along and across.

  const Axis& along(const Node& node) const { return horizontal_ ? node.x : node.y; }
  const Axis& across(const Node& node) const { return horizontal_ ? node.y : node.x; }
  float length(const Box& box) const { return horizontal_ ? box.rect.width : box.rect.height; }
  float breadth(const Box& box) const { return horizontal_ ? box.rect.height : box.rect.width; }
  const Room& room_along() const { return horizontal_ ? width_ : height_; }
  const Room& room_across() const { return horizontal_ ? height_ : width_; }
  // `index` counts the present children, as in `box_.children`; `places_` leads from it to the
  // place in the node.
  const Node& item(std::size_t index) const { return *node_.children[places_[index]].node(); }

  /// Until the line's own breadth is known, a child that fills across is as broad as its content.
  void put(std::size_t index, Span span, std::optional<float> exact_breadth = {}) {
    // Only a row waits. In a column the breadth is a width, and without that limit texts would not
    // wrap. `line_up` later gives the waiting child its full height.
    const bool waits = horizontal_ && !room_across().settled && across(item(index)).fills();
    const Span other = exact_breadth ? Span{*exact_breadth, true} : Span{waits ? unbounded : room_across().max};
    box_.children[index] = horizontal_ ? child(places_[index], span, other) : child(places_[index], other, span);
  }

  /// Gives the children that can be narrower their turn from the narrowest up, so that a long text wraps before a
  /// short label does.
  float squeeze(std::vector<std::size_t> indices, float free) {
    // Every child is first offered all the room, and if they fit together, that is the result.
    // Otherwise, with 200 free and lengths of 40, 100 and 160, the first share is 66, so 40 stays;
    // the remaining 160 gives the other two 80 each.
    for (const auto index : indices) put(index, {std::max(free, 0.0f)});
    const auto wanted = [&](std::size_t index) { return length(box_.children[index]); };
    float total = 0;
    for (const auto index : indices) total += wanted(index);
    if (total <= free) return free - total;
    std::ranges::stable_sort(indices, {}, wanted);
    for (std::size_t turn = 0; turn < indices.size(); ++turn) {
      const auto index = indices[turn];
      const float share = std::floor(std::max(free, 0.0f) / static_cast<float>(indices.size() - turn));
      const bool too_long = total > free && wanted(index) > share;
      total -= wanted(index);
      if (too_long) put(index, {share});
      // Measured anew: a text that wrapped to less than its share leaves the rest to those after
      // it. The result is negative if the children could not become small enough.
      free -= wanted(index);
    }
    return free;
  }

  /// A text's longest word, the narrowest it can be without breaking inside one; what is not a text cannot be told.
  static float narrowest(const Node& node) {
    // An endless width makes the comparison in `room_beside_kept_line` fail, so the kept line gets
    // no room set aside beside such a child.
    if (node.kind != Kind::Text) return unbounded;
    float widest = 0;
    for (std::size_t start = 0; start <= node.text.size();) {
      const std::size_t end = std::min(node.text.find_first_of(" \n", start), node.text.size());
      if (end > start)
        widest = std::max(widest, measure_text(node.text.substr(start, end - start), node.font, unbounded, 1).width);
      start = end + 1;
    }
    return widest + node.padding.left + node.padding.right;
  }

  /// The room that the children which can be narrower may share: all but the line of a text that keeps it, when they
  /// can wrap into the rest at their spaces.
  float room_beside_kept_line(const std::vector<std::size_t>& filling, const std::vector<std::size_t>& flexible,
                              float free) const {
    // The flexible children are laid out before the filling ones and could take all the room, so
    // the line's width is held back from them. With 300 free, a line of 180 and 90 needed beside
    // it, they share 120; if they needed 130, they would share all 300. Only the first such text
    // is considered.
    for (const auto index : filling) {
      const Node& kept = item(index);
      if (!kept.keeps_line || kept.kind != Kind::Text) continue;
      const float line =
          measure_text(kept.text, kept.font, unbounded, kept.max_lines).width + kept.padding.left + kept.padding.right;
      float beside = 0;
      for (const auto other : flexible) beside += narrowest(item(other));
      return line + beside <= free ? free - line : free;
    }
    return free;
  }

  /// Those with the tightest limit first, so that what they cannot take goes to the others.
  void share_out(std::vector<std::size_t> indices, float free) {
    float shares = 0;
    for (const auto index : indices) shares += along(item(index)).shares();
    if (indices.size() > 1)
      std::ranges::stable_sort(indices, {}, [&](auto i) { return along(item(i)).max / along(item(i)).shares(); });
    // With 300 free, equal shares and a maximum of 100 on one child, that child is offered 150 and
    // takes 100, which leaves 200 for the other. Dividing what is left by the shares left also
    // keeps rounding from losing pixels: 100 among three gives 33, 34 and 33.
    for (const auto index : indices) {
      const float own = along(item(index)).shares();
      put(index, {std::round(std::max(free, 0.0f) * own / shares)});
      free -= length(box_.children[index]);
      shares -= own;
    }
  }

  // Works in three steps: children of a given or natural length take theirs first, the flexible
  // ones are squeezed into what is left, and the filling ones divide the remainder. In a column,
  // only a child that yields its height is flexible. In endless room there is nothing to divide,
  // so all of them take their natural length.
  Size line(bool horizontal) {
    horizontal_ = horizontal;
    places_ = present();
    box_.children.resize(places_.size());
    const float gaps = places_.empty() ? 0 : node_.spacing * static_cast<float>(places_.size() - 1);

    float free = room_along().max - gaps;
    std::vector<std::size_t> flexible, filling;
    for (std::size_t index = 0; index < places_.size(); ++index) {
      const Axis& axis = along(item(index));
      if (std::isfinite(free) && axis.fills()) {
        filling.push_back(index);
      } else if (std::isfinite(free) && !axis.is_fixed() && (horizontal || item(index).yields_height)) {
        flexible.push_back(index);
      } else {
        put(index, {std::max(free, 0.0f)});
        free -= length(box_.children[index]);
      }
    }
    const float shared = horizontal ? room_beside_kept_line(filling, flexible, free) : free;
    // Takes off only what the flexible children used. With 300 free, 120 shared and 10 of that
    // left over, they used 110, and 190 remains for the filling ones.
    free -= shared - squeeze(std::move(flexible), shared);
    share_out(std::move(filling), free);
    return line_up(gaps);
  }

  Size line_up(float gaps) {
    float total = gaps, broadest = 0;
    for (const auto& inner : box_.children) {
      total += length(inner);
      broadest = std::max(broadest, breadth(inner));
    }
    const float full_length = room_along().size_for(total), full_breadth = room_across().size_for(broadest);

    // A line longer than its room starts at the edge, whatever the alignment, and overflows only
    // at its end.
    float at = aligned(along(node_).align, std::max(full_length - total, 0.0f));
    for (std::size_t index = 0; index < places_.size(); ++index) {
      Box& inner = box_.children[index];
      const Axis& other = across(item(index));
      const bool stretches = other.fills() || (across(node_).align == Align::Stretch && !other.is_fixed());
      // The breadth of the line is known only now, so children that should span it are laid out
      // again. Their length is passed as exact, so the sums made before still hold. The child's
      // own maximum must be applied here, because an exact span ignores it.
      if (const float wanted = std::min(full_breadth, other.max); stretches && breadth(inner) < wanted)
        put(index, {length(inner), true}, wanted);
      const float offset = aligned(across(node_).align, full_breadth - breadth(inner));
      inner.position = horizontal_ ? Point{at, offset} : Point{offset, at};
      at += length(inner) + node_.spacing;
    }
    return horizontal_ ? Size{full_length, full_breadth} : Size{full_breadth, full_length};
  }

  Box& box_;
  const Node& node_;
  Room width_, height_;
  bool horizontal_ = false;
  std::vector<std::size_t> places_;
};

}  // namespace

// Depends on neither parent nor place, so an element with an id keeps its identity wherever it
// moves, and two with the same id would share one.
Identity identity_of(std::string_view id) { return std::hash<std::string_view>{}(id); }

Identity identity_of(const Node& node, Identity parent, std::size_t place) {
  if (!node.extras().id.empty()) return identity_of(node.extras().id);
  // The factor of 32 leaves room for the kind between one place and the next, as long as kinds
  // stay below 32. An element of another kind at the same place gets another identity.
  Identity mixed = (parent + place * 32 + static_cast<Identity>(node.kind) + 1) * 0x9E3779B97F4A7C15;
  return (mixed ^ (mixed >> 32)) * 0xD6E8FEB86659FD93;
}

Rect Box::content_rect() const {
  const Padding& padding = node().padding;
  return {rect.x + padding.left, rect.y + padding.top, rect.width - padding.left - padding.right,
          rect.height - padding.top - padding.bottom};
}

// The element must not be empty, since its node is read at once; callers leave out empty children
// or put a `space()` in their stead.
Box lay_out(const Element& element, Span width, Span height, Identity parent, std::size_t place) {
  const Node& node = *element.node();
  const float padding_x = node.padding.left + node.padding.right, padding_y = node.padding.top + node.padding.bottom;
  Box box{.element = element, .identity = identity_of(node, parent, place)};
  const Size content = Arranger(box, room_for(node.x, width, padding_x), room_for(node.y, height, padding_y)).arrange();
  box.rect = {0, 0, limited(content.width + padding_x, node.x, width),
              limited(content.height + padding_y, node.y, height)};
  return box;
}

// Replaces the built rows with those from `first` to before `end`, which must not be less than
// `first`. Rows in both ranges are moved over without being built again, and their positions still
// hold because these depend only on the index. The others are dropped with their boxes. The list
// must have its final width by now, as new rows are laid out to it.
void show_rows(Box& list, std::size_t first, std::size_t end) {
  if (first == list.first_row && end - first == list.children.size()) return;
  const Extras& extras = list.node().extras();
  std::vector<Box> rows;
  rows.reserve(end - first);
  for (auto index = first; index < end; ++index) {
    if (index >= list.first_row && index - list.first_row < list.children.size()) {
      rows.push_back(std::move(list.children[index - list.first_row]));
      continue;
    }
    const Element built = extras.build_row(index);
    // A row built as nothing still takes a box, because row `first_row + n` is looked up as child
    // `n`. Using the index as place gives a row the same identity when it comes back into sight.
    rows.push_back(lay_out(built ? built : space(), {list.content_rect().width, true}, {extras.row_height, true},
                           list.identity, index));
    rows.back().position.y = static_cast<float>(index) * (extras.row_height + list.node().spacing);
  }
  list.children = std::move(rows);
  list.first_row = first;
}

}  // namespace zr_gui::engine
