/*
 * Draws the contact words with their link, and under them a row of social network buttons. The
 * addresses are constants of `build_settings`, and an empty one leaves an empty element in its
 * place. Nothing is opened here: a press sends an `ask::OpenLink`.
 */
#include "zr_desktop/screens/shared/contact.h"

#include "zr_desktop/build_settings.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop {
namespace {

// The first line is a closed circle of radius 10 around (12, 12); the other two are open strokes,
// a straight stem and the curve around it.
constexpr Glyph pinterest{
    "M 12 2 C 17.5 2 22 6.5 22 12 C 22 17.5 17.5 22 12 22 C 6.5 22 2 17.5 2 12 C 2 6.5 6.5 2 12 2 Z "
    "M 8.6 21 L 11.6 10.4 M 10.6 14.2 C 11.2 15.4 12.4 16 13.6 15.7 C 15.8 15.2 17 13 16.6 10.6 "
    "C 16.2 8.2 13.9 6.7 11.4 7 C 8.3 7.4 6.7 10.2 7.6 13 "};

Element social_button(Element mark, Text name, std::string_view address, const Send<ask::OpenLink>& send) {
  if (address.empty()) return {};
  // The radius of 20 is half the side of 40, so the hover shape is a circle. The button shows only
  // a mark, so the tooltip carries the name.
  return zr_gui::button(mark.color(color::muted_text))
      .square(40)
      .style(style::hover_button(color::subtle, 20))
      .tooltip(tip(name), Side::Bottom)
      .on_press(send({std::string(address)}));
}

}  // namespace

Element contact_block(const Translations& t, std::string_view lead, const Send<ask::OpenLink>& send) {
  using namespace build_settings;
  const Element link =
      contact_url.empty() ? Element{} : link_button(t("social.contactUs"), send({std::string(contact_url)}));
  const Element networks = row({social_button(icon(Icon::Instagram, 18), t("social.instagram"), instagram_url, send),
                                social_button(icon(Icon::Facebook, 18), t("social.facebook"), facebook_url, send),
                                social_button(glyph(pinterest, 18), t("social.pinterest"), pinterest_url, send)});
  return column({wrap({muted(lead).center_x(), link}).spacing(4).width(fill).center_x(), Element(networks).spacing(8)})
      .spacing(20)
      .center_x();
}

}  // namespace zr_desktop
