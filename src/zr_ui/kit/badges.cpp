/*
 * Draws the small coloured marks: status badges, tags, change badges and avatars. Each public
 * builder turns a tone into a Look through the helpers at the top, so a tone has the same colours
 * wherever it is used. For a change, `direction_of` sorts the ratio into a direction first, and
 * `tone_of` picks the colours and the arrow from that.
 */
#include "zr_ui/kit/badges.h"

#include <cmath>

#include "zr_base/match.h"
#include "zr_ui/components/text.h"

namespace zr_ui::kit {
namespace {

Look look_of(BadgeTone tone) {
  switch (tone) {
    case BadgeTone::Primary: return style::chip(color::primary_text, color::primary_soft);
    case BadgeTone::PrimarySolid: return style::chip(color::on_primary, color::primary);
    case BadgeTone::Warning: return style::chip(color::warning, color::warning_soft);
    case BadgeTone::Danger: return style::chip(color::danger, color::danger_soft);
    case BadgeTone::DangerSolid: return style::chip(white, color::danger);
    default: return style::chip(color::muted_text, color::muted);
  }
}

// Danger and Warning borrow the badge colours, so a change there reaches tags as well. Neutral
// falls to the default, whose ink differs from that of a neutral badge.
Look look_of(TagTone tone) {
  switch (tone) {
    case TagTone::Danger: return look_of(BadgeTone::Danger);
    case TagTone::Success: return style::chip(color::primary_text, color::success_soft);
    case TagTone::Warning: return look_of(BadgeTone::Warning);
    case TagTone::Outline: return style::chip(color::text, color::surface, color::border);
    default: return style::chip(color::on_muted, color::muted);
  }
}

// The look and the arrow are chosen together so that they can't disagree. A new value has no
// arrow, as there is nothing to compare it with; the default is Down.
std::pair<Look, std::optional<Icon>> tone_of(std::optional<double> change) {
  switch (direction_of(change)) {
    case ChangeDirection::New: return {look_of(BadgeTone::Primary), std::nullopt};
    case ChangeDirection::Level: return {style::chip(color::muted_text, color::subtle), Icon::ArrowRight};
    case ChangeDirection::Up: return {style::chip(color::success, color::success_soft), Icon::ArrowUpRight};
    default: return {look_of(BadgeTone::Danger), Icon::ArrowDownRight};
  }
}

}  // namespace

ChangeDirection direction_of(std::optional<double> change) {
  constexpr double least_shown = 0.0005;
  if (!change) return ChangeDirection::New;
  // Tested before the sign, so that tiny changes both ways come out level. The limit is a ratio,
  // 0.05 percent: 0.0004 and -0.0004 are Level, 0.0005 is already Up and -0.02 is Down.
  if (std::abs(*change) < least_shown) return ChangeDirection::Level;
  return *change > 0 ? ChangeDirection::Up : ChangeDirection::Down;
}

Element status_badge(BadgeTone tone, const BadgeLead& lead, Text label, BadgeForm form) {
  const float height = form.large ? 32 : 24;
  const auto words = [&](Text content) { return heading(content, form.large ? 12 : 10).one_line(); };
  // The lead is either an icon or short letters, and both become one Element, so the two forms
  // below need not know which it was.
  const Element front = zr_base::match(
      lead, [&](Icon shown) { return icon(shown, form.large ? 16 : 13); },
      [&](const std::string& letters) { return words(letters); });
  // With no words on the badge, the label is given twice: as the tooltip for the eye and as the
  // label for a screen reader.
  if (!form.labelled)
    return container(front)
        .square(height)
        .center()
        .look(look_of(tone))
        .label(std::string(label))
        .tooltip(tip(label).medium(), Side::Top, 11);
  return row({front, words(label)})
      .spacing(6)
      .center_y()
      .height(height)
      .padding(0, form.large ? 12 : 8)
      .look(look_of(tone))
      .label(std::string(label));
}

Element tag(TagTone tone, Text label) {
  return text(label).size(12).medium().one_line().padding(2, 10).look(look_of(tone));
}

Element change_badge(const BadgeChange& change) {
  const auto [look, arrow] = tone_of(change.change);
  // The arrow carries no words, so the label is what `heard` gives: the spoken text, or the shown
  // one where that is empty.
  return row({arrow ? icon(*arrow, 14) : Element{}, heading(change.text, 12).one_line()})
      .spacing(2)
      .center_y()
      .padding(2, 8)
      .look(look)
      .label(change.heard());
}

Element avatar(Text name, bool large) {
  return heading(components::initials(name), large ? 24 : 16)
      .square(large ? 80 : 44)
      .center()
      .look(look_of(BadgeTone::Primary));
}

}  // namespace zr_ui::kit
