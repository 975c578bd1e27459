/*
 * Draws the announcement screen from its state and turns presses into messages, without changing
 * anything itself. `view` sets the back link over `content`, which chooses between the page, blank
 * panels and an error card. `page_view` and `actions` read the page's value without testing for
 * it, so they may be called only once `content` has found one.
 */
#include "zr_base/text.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/announcement/announcement.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::screens::announcement {
namespace {

namespace texts = zr_base::text;
using zr_api::Reaction;

// Caps the page's width, and with it the picture's height.
constexpr float widest = 960;

Element paragraphs(Text body) {
  const std::string plain = texts::replace_all(body, "\r\n", "\n");
  Elements shown;
  // Cuts at each empty line and skips pieces without words: "A\n\nB\n\n\n\nC" gives A, B and C,
  // the empty piece at 6 being dropped. Without a further cut `find` gives npos, which `min` turns
  // into the size, so the last piece ends there and the loop stops. A single line break stays
  // inside its paragraph.
  for (std::size_t from = 0, to = 0; from < plain.size(); from = to + 2) {
    to = std::min(plain.find("\n\n", from), plain.size());
    if (const auto piece = texts::trim(Text(plain).substr(from, to - from)); !piece.empty())
      shown.push_back(text(piece).size(16));
  }
  return shown.empty() ? Element{} : column(std::move(shown)).spacing(16);
}

Element actions(const AnnouncementScreen& screen, const Translations& t, const Send<Message>& send) {
  const zr_api::Announcement& shown = screen.page.value->announcement;
  const auto reaction_button = [&](Reaction reaction, Text label, Icon mark) {
    if (!shown.reactions_enabled) return Element{};
    const bool chosen = shown.my_reaction == reaction;
    // Neither button can be pressed while a reaction is on its way; `react` would drop the press
    // anyway.
    return button(chosen ? ButtonVariant::Primary : ButtonVariant::Outline, label, mark)
        .checked(chosen)
        .on_press(when(!screen.reacting.pending(), send(React{reaction})));
  };
  // The link button needs both its label and its address; with one missing it is left out.
  return wrap({shown.cta_label && shown.cta_url
                   ? button(ButtonVariant::Strong, *shown.cta_label).on_press(send(ask::OpenLink{*shown.cta_url}))
                   : Element{},
               reaction_button(Reaction::Like, t("announcement.like"), Icon::ThumbsUp),
               reaction_button(Reaction::Dislike, t("announcement.dislike"), Icon::ThumbsDown)})
      .spacing(8);
}

Element product_row(const zr_api::ProductRow& item, const ViewContext& ctx, const Send<Message>& send) {
  const std::string code = std::to_string(item.product.sankhya_product_code);
  const std::string price = item.price ? zr_core::format::format_money(*item.price) : "—";
  return row({product_picture(ctx, picture_key(item), 44, 44),
              column({text(item.product.name).size(16).medium().one_line(), muted("#" + code)}).width(fill),
              heading(price, 14).color(color::primary_text)})
      .spacing(12)
      .center_y()
      .padding(14, 16)
      .style(style::list_row_button())
      .on_press(send(ask::Go{command::OpenProduct{code}}));
}

Element page_view(const AnnouncementScreen& screen, const ViewContext& ctx, const Send<Message>& send) {
  const auto& [shown, products] = *screen.page.value;
  // Keeps the frame at 3:1 for a wide picture and 2:1 otherwise: a content width of 1200 counts as
  // 960 and gives 320 or 480. The test is the one by which `load_picture` chose the file.
  const float picture_height = std::min(ctx.content_width, widest) / (shown.wide_image_hash ? 3 : 2);
  Element page = column({screen.picture ? picture(*screen.picture)
                                              .fit(Fit::Cover)
                                              .width(fill)
                                              .height(picture_height)
                                              .background(color::picture_backdrop, 16)
                                        : Element{},
                         heading(shown.title, 24).role(Role::Heading), paragraphs(shown.body.value_or("")),
                         actions(screen, ctx.t, send)});
  if (!products.empty()) {
    Element list = column().spacing(8);
    for (const auto& item : products) list.push(product_row(item, ctx, send));
    page.push(heading(ctx.t("announcement.products"))).push(list);
  }
  return page.spacing(16).width(fill).max_width(widest);
}

// The value is looked at first, so a page that is there is shown whatever the error says. With
// neither, the panels hold the place. Only `Unavailable` offers a retry; any other error is told
// as an announcement not found.
Element content(const AnnouncementScreen& screen, const ViewContext& ctx, const Send<Message>& send) {
  if (screen.page.value) return page_view(screen, ctx, send);
  if (!screen.page.error) return column({panel(fill, 220), panel(fill, 32), panel(fill, 120)}).spacing(16);
  // The words pad themselves, 32 above and below and 16 at the sides: the card adds none of its own.
  return card(screen.page.error == ApiErrorClass::Unavailable
                  ? failed_state(ctx, *screen.page.error, send(Retry{}), Failure::AsHeading)
                  : empty_state(ctx.t("announcement.notFoundTitle"), ctx.t("announcement.notFoundDescription"),
                                Role::Heading))
      .padding(0);
}

}  // namespace

Element view(const AnnouncementScreen& screen, const ViewContext& ctx, const Send<Message>& send) {
  const Element back = back_link(ctx.t("nav.dashboard"), send(ask::Go{command::Navigate{Section::Dashboard}}));
  return scrolling_page(ctx, "announcement", column({back, content(screen, ctx, send)}).spacing(12).width(fill));
}

}  // namespace zr_desktop::screens::announcement
