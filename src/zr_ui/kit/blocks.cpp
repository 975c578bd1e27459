/*
 * Lays out the blocks that screens are made of: cards, grids, message boxes and lists of labelled
 * values. The larger ones are built from the smaller: `key_value_section` makes its cells with
 * `caption_value`, places them with `grid` and wraps them in `section_card`. Optional parts are
 * passed as empty elements, which the grids drop before they count cells.
 */
#include "zr_ui/kit/blocks.h"

#include <algorithm>

#include <fmt/format.h>

#include "zr_base/text.h"

namespace zr_ui::kit {

Element empty_state(Text title, Text description, Role title_role) {
  // Said as it appears, such as when a tab is chosen whose list has nothing in it, which is otherwise never heard.
  return column({text(title).size(16).medium().center_x().role(title_role), muted(description).center_x()})
      .spacing(8)
      .center_x()
      .width(fill)
      .padding(32, 16);
}

Element card(Element content) { return container(std::move(content)).padding(16).look(style::card); }

Element section_card(Text title, const OptionalText& description, Element content) {
  const Element header =
      column({heading(title).role(Role::Heading), description ? muted(*description) : Element{}}).spacing(6);
  return column({header, std::move(content)}).spacing(20).width(fill).padding(20).look(style::card);
}

Element grid(Elements cells, std::size_t columns, float spacing) {
  // Empty elements go first, since the rows below are cut by index and an empty one would leave a
  // hole.
  std::erase_if(cells, std::logical_not());
  // With zero columns the loop below would never advance.
  columns = std::max<std::size_t>(columns, 1);
  Element rows = column().spacing(spacing);
  for (std::size_t first = 0; first < cells.size(); first += columns) {
    Element line = row().spacing(spacing);
    // The last row is filled up with spacers so that its cells stay as wide as those above. Five
    // cells in two columns give a third row of the fifth cell and one spacer.
    for (auto index = first; index < first + columns; ++index)
      line.push(index < cells.size() ? container(std::move(cells[index])).width(fill) : spacer());
    rows.push(std::move(line));
  }
  return rows;
}

Element interleaved_columns(Elements cards, std::size_t columns) {
  std::erase_if(cards, std::logical_not());
  // At least one pile, as the index is taken modulo their number. Five cards in two columns are
  // dealt as 0, 2, 4 and 1, 3.
  Elements piles(std::max<std::size_t>(columns, 1), column().spacing(16).width(fill));
  for (std::size_t index = 0; index < cards.size(); ++index) piles[index % piles.size()].push(std::move(cards[index]));
  return row(std::move(piles)).spacing(16);
}

Element panel(Length width, float height, float radius) {
  return space(width, height).background(color::skeleton, radius);
}

Element message_box(Text message, Color ink, Color tint) {
  // Each says what came of something the user did, and is said as it appears.
  return text(message).medium().color(ink).width(fill).padding(12, 16).background(tint, 16).role(Role::Alert);
}

namespace {

/// A label such as "Medidas (A × L × P)" wraps before a bracket of initials, never inside it.
std::string initials_kept_whole(std::string_view label) {
  std::string kept;
  for (std::size_t at = 0; at < label.size();) {
    // Without an opening bracket `open` is npos, and a search from there finds nothing either, so
    // the one test on `close` covers both a missing opening and a missing closing bracket.
    const std::size_t open = label.find('(', at), close = label.find(')', open);
    if (close == std::string_view::npos) {
      kept += label.substr(at);
      break;
    }
    const std::string_view inside = label.substr(open, close + 1 - open);
    const auto words = zr_base::text::words(inside.substr(1, inside.size() - 2));
    // Initials are words of at most two characters. "(A × L × P)" passes and gets non-breaking
    // spaces; "(with lid)" has a longer word and may still wrap inside.
    const bool initials = std::ranges::all_of(words, [](auto word) { return zr_base::text::char_count(word) <= 2; });
    kept += label.substr(at, open - at);
    kept += initials ? zr_base::text::replace_all(inside, " ", "\u00a0") : std::string(inside);
    // Goes on after the bracket, so a label with several has each judged by itself.
    at = close + 1;
  }
  return kept;
}

}  // namespace

Element detail_grid(const std::vector<DetailRow>& rows) {
  Element lines = column();
  for (const auto& [label, value, strong] : rows) {
    const Weight weight = strong ? Weight::Semibold : Weight::Normal;
    // The addresses are compared, not the texts, so a later row with the same label still gets its
    // rule. This needs the loop to bind by reference: a copy would never have the address of the
    // first row.
    if (&label != &rows.front().label) lines.push(rule(color::border));
    // The drawn label may hold non-breaking spaces, so the label for a screen reader is set from
    // the plain text.
    lines.push(row({text(initials_kept_whole(label))
                        .label(std::string(label))
                        .weight(weight)
                        .color(strong ? color::text : color::muted_text),
                    text(value.empty() ? "—" : value).weight(weight).width(fill).align_x(Align::End).keeps_line()})
                   .spacing(16)
                   .padding(8, 0)
                   // Each fact is reached by Tab and read with its label, not only by reading the screen line by line.
                   .role(Role::Text)
                   .label(fmt::format("{}: {}", label, value.empty() ? "—" : value))
                   .focusable());
  }
  return lines;
}

Element caption_value(Text caption, Text value) {
  return column({muted(caption, 12), text(value).medium()}).spacing(2).width(fill);
}

Element key_value_section(Text title, const std::vector<DetailRow>& pairs, bool two_columns) {
  Elements kept;
  for (const auto& pair : pairs)
    if (!zr_base::text::is_blank(pair.value)) kept.push_back(caption_value(pair.label, pair.value));
  // Returned before the card is built, so that no title stands over an empty section.
  if (kept.empty()) return {};
  return section_card(title, {}, grid(std::move(kept), two_columns ? 2 : 1, 24).spacing(16));
}

}  // namespace zr_ui::kit
