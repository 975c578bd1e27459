/*
 * Builds the side navigation: a list of links to the sections and an account block with the
 * sign-out button. Both have a wide form with words and a collapsed one with icons alone, whose
 * words move into a tooltip at the right.
 */
#include "zr_ui/kit/navigation.h"

#include "zr_ui/kit/buttons.h"

namespace zr_ui::kit {
namespace {

Element named_at_its_right(Element button, Text label) { return button.tooltip(tip(label, 14), Side::Right, 13); }

Element nav_item(const NavEntry& entry, bool collapsed) {
  const Element mark = icon(entry.icon, 18, entry.selected ? color::on_primary : color::muted_text);
  // The collapsed width equals the height of 44 set below, so the pill-shaped item becomes a
  // circle.
  Element item =
      collapsed ? named_at_its_right(container(mark).width(44).center(), entry.label)
                : row({mark, text(entry.label).medium().one_line()}).spacing(12).center_y().width(fill).padding(0, 16);
  // A link to its section's page: read as a check box on or off, it would seem to be a setting.
  item.height(44)
      .style(style::nav_button(entry.selected))
      .checked(entry.selected)
      .role(Role::Link)
      .description(entry.description)
      .on_press(entry.on_press);
  // An entry without an id leaves the element's id unset, so such entries do not share an empty
  // one.
  return entry.id.empty() ? item : item.id(entry.id);
}

}  // namespace

Element nav_list(const std::vector<NavEntry>& entries, bool collapsed) {
  Element list = column().spacing(4).width(fill).center_x();
  for (const auto& entry : entries) list.push(nav_item(entry, collapsed));
  return list;
}

Element nav_account(const NavAccount& account, bool collapsed) {
  Element sign_out =
      collapsed ? named_at_its_right(icon_button(ButtonVariant::Ghost, Icon::SignOut, 16), account.sign_out_label)
                : button(ButtonVariant::Ghost, account.sign_out_label, Icon::SignOut, ButtonSize::Compact);
  const Element identity = column({text(account.name).medium().one_line(), muted(account.detail, 12)}).padding(0, 16);
  // Collapsed, an empty element takes the place of the name and detail. The press is attached
  // here, once for both forms of the button.
  const Element body = column({collapsed ? Element{} : identity, sign_out.on_press(account.on_sign_out)})
                           .spacing(8)
                           .width(fill)
                           .align_x(collapsed ? Align::Center : Align::Start);
  return column({rule(color::border), body}).spacing(12);
}

}  // namespace zr_ui::kit
