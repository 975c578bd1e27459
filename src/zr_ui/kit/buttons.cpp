/*
 * Builds the buttons in their sizes and variants. All but `link_button` go through the `button`
 * overload that takes an Element, which sets height, padding and style; the others then override
 * what differs.
 */
#include "zr_ui/kit/buttons.h"

namespace zr_ui::kit {

Element button_label(Text label, std::optional<Icon> lead) {
  return row({lead ? icon(*lead, 18) : Element{}, text(label).medium().one_line()}).spacing(8).center_y();
}

// The value of the enum is the height itself, 40 or 48.
Element button(ButtonVariant variant, Element content, ButtonSize size) {
  return zr_gui::button(std::move(content))
      .height(static_cast<float>(size))
      .padding(0, size == ButtonSize::Compact ? 16 : 20)
      .style(style::variant_button(variant));
}

Element button(ButtonVariant variant, Text label, std::optional<Icon> lead, ButtonSize size) {
  return button(variant, button_label(label, lead), size);
}

Element wide_button(ButtonVariant variant, Text label, std::optional<Icon> lead) {
  return button(variant, label, lead).width(fill);
}

Element tall_button(ButtonVariant variant, Text label) {
  return button(variant, text(label).size(16).medium().one_line()).width(fill).height(56).padding(0, 24);
}

// The ink is given outright, since an icon without one takes the colour of the text around it.
// `square` then replaces the height that `button` set.
Element icon_button(ButtonVariant variant, Icon shown, float icon_size, ButtonSize size) {
  const Color ink = variant == ButtonVariant::Secondary ? color::on_muted : color::text;
  return button(variant, icon(shown, icon_size, ink)).square(static_cast<float>(size)).padding(0);
}

Element link_button(Text label, Action action) {
  return text(label).medium().color(color::primary_text).role(Role::Link).on_press(std::move(action));
}

}  // namespace zr_ui::kit
