#include "zr_ui/kit/figures.h"

#include <cmath>

#include "zr_base/text.h"
#include "zr_ui/kit/blocks.h"

namespace zr_ui::kit {
namespace {

Element caption_of(const Figure& figure) { return figure.caption ? muted(*figure.caption, 12) : Element{}; }

/// Written smaller where it would be cut short. Its line stays as tall, so that neighbours line up.
Element value_of(const Figure& figure, float size) {
  // Holds its own copy of the text, because `build` needs the width of the room, which isn't known
  // yet when `value_of` runs.
  struct Value {
    std::string text;
    float size;
  };
  const auto build = [](const Value& value, Size room) -> Element {
    constexpr float character_width = 0.56f, least_size = 12;
    // The character width is a share of the font size, so dividing the room by it and by the count
    // gives the size that fits. Eleven characters in a room of 110 give 110 / 6.16, rounded down
    // to 17. An empty text counts as one character, which avoids a division by zero.
    const float fitting =
        std::floor(room.width / (character_width * std::max<float>(zr_base::text::char_count(value.text), 1)));
    // The wanted size is the upper bound and must not be below 12, or the clamp is undefined; the
    // callers pass 18 or 24.
    return heading(value.text, std::clamp(fitting, least_size, value.size))
        .one_line()
        .min_height(std::round(value.size * Font{}.line_height))
        .center_y();
  };
  return responsive({Value{figure.value, size}, build});
}

/// The value, reached by Tab and read with its label: otherwise only reading the screen line by line finds it. What is
/// drawn beside it, such as its change and the earlier figure, is read after it.
Element read_by_keys(const Figure& figure, Element value, std::initializer_list<std::string_view> beside = {}) {
  // Empty extras are skipped, so no stray comma is read: "Sales" with "120", "+5%" and an empty
  // caption becomes "Sales: 120, +5%".
  std::string words = figure.label + ": " + figure.value;
  for (const std::string_view more : beside)
    if (!more.empty()) words.append(", ").append(more);
  return container(std::move(value)).width(fill).role(Role::Text).label(std::move(words)).focusable();
}

}  // namespace

Element icon_square(Icon shown) {
  return container(icon(shown, 16, color::primary_text)).square(32).center().background(color::primary_soft, pill);
}

Element kpi_card(Icon shown, const Figure& figure, const std::optional<BadgeChange>& change, bool compact) {
  const Element head = row({icon_square(shown), spacer(), change ? change_badge(*change) : Element{}}).center_y();
  // The extras are views, partly into temporaries that last until the end of this statement;
  // `read_by_keys` copies them into its label before that.
  const Element value = read_by_keys(figure, value_of(figure, compact ? 18 : 24),
                                     {change ? change->heard() : "", figure.caption.value_or("")});
  return column({head, muted(figure.label, 12).medium(), value, caption_of(figure)})
      .spacing(compact ? 6 : 8)
      .width(fill)
      .padding(compact ? 16 : 20)
      .look(style::card)
      .clip();
}

Element stat_tile(const Figure& figure, std::optional<Icon> shown) {
  // The 10 below the icon adds to the column's spacing of 2, so the label starts 12 beneath it.
  const Element lead = shown ? container(icon_square(*shown)).padding({.bottom = 10}) : Element{};
  return column(
             {lead, muted(figure.label, 12).medium(), read_by_keys(figure, value_of(figure, 24)), caption_of(figure)})
      .spacing(2)
      .width(fill)
      .padding(14, 16)
      .background(color::muted, 16);
}

Element figure_block(const Figure& figure, bool alert) {
  return column({muted(figure.label, 12),
                 read_by_keys(figure, heading(figure.value).color(alert ? color::danger : color::text)),
                 caption_of(figure)})
      .spacing(2)
      .padding(12, 16)
      .background(color::muted, 12);
}

Element legend_item(Color swatch, Text label) {
  return row({space(10, 10).background(swatch, 2), muted(label, 12)}).spacing(6).center_y();
}

Element chart_placeholder(float body_height) {
  // Two panels stand for a title line and the chart's body. The padding of 20 replaces the 16 that
  // `card` sets.
  return card(column({panel(fill, 20), panel(fill, body_height)}).spacing(16)).padding(20);
}

Element chart_empty(Text message, float height) {
  const Element mark =
      container(icon(Icon::Bars, 20, color::muted_text)).square(44).center().background(color::muted, pill);
  return column({mark, muted(message).center_x()}).spacing(12).center().width(fill).height(height);
}

}  // namespace zr_ui::kit
