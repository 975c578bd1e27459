/*
 * Draws the page of an order and holds the blocks that both kinds of order are put together from.
 * `view` visits the loaded order, whose type selects the `order_blocks` overload, and the blocks
 * that come back go under the back link. Without an order, placeholders or a failure take their
 * place. The blocks take plain values and actions rather than a kind of order, so each kind first
 * brings its data to the shared shape. A dialog lies over the page, the e-mail one before that of
 * discarding.
 */
#include "zr_desktop/screens/orders/detail_blocks.h"

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_core/document.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/shared/orders/texts.h"

namespace zr_desktop::screens::orders::detail {
namespace {

using zr_core::format::format_money;

// A state without a city gives an empty text. "Recife" with "PE" gives "Recife / PE", and "Recife"
// alone stays as it is.
std::string city_text(const zr_api::ContextCustomer& customer) {
  if (!customer.city) return "";
  return customer.state ? *customer.city + " / " + *customer.state : *customer.city;
}

// Only the pieces that are present are joined, so a missing one leaves no stray separator. Code
// 120 with unit "UN" and no discount gives "#120" and "UN" with one dot between them.
std::string item_details(const Item& item, const Translations& t) {
  std::vector<std::string> pieces;
  if (item.code) pieces.push_back(fmt::format("#{}", *item.code));
  if (item.unit) pieces.push_back(*item.unit);
  if (auto discount = line_discount_text(t, item.discount)) pieces.push_back(std::move(*discount));
  return zr_base::text::join(pieces, middle_dot);
}

Element item_row(const ViewContext& ctx, const Item& item) {
  constexpr float side = 56;
  // A product that is not known gets a blank square of the same size, so that the names still line
  // up with those of the other rows.
  const Element frame = item.product_known ? product_picture(ctx, item.picture, side, side)
                                           : space(side, side).background(color::subtle, 12);
  const std::string details = item_details(item, ctx.t);
  Element names =
      column({text(item.name).medium(), details.empty() ? Element{} : muted(details, 12)}).spacing(2).width(fill);
  const Element amounts =
      wrap({muted(quantity_times_price(item.quantity, item.unit_price)), text(format_money(item.total)).medium()})
          .spacing(8)
          .line_spacing(0);
  // On a phone the amounts are pushed into the column of names and stand under them. Elsewhere
  // `names` is left as it was and the amounts take a place of their own at the end of the row.
  Element line =
      ctx.width_class == WidthClass::Phone ? row({frame, names.push(amounts)}) : row({frame, names, amounts});
  return line.spacing(12).center_y().padding(12, 0);
}

Element not_loaded(const DetailScreen& screen, const ViewContext& ctx, const Send<Message>& send) {
  // Reached only without an order. No error means that the answer is still awaited, an error worth
  // retrying offers Retry, and any other is shown as an order not found, with no way to try again.
  const auto error = screen.order.error;
  if (!error) return column({panel(fill, 32), panel(fill, 240), panel(fill, 240)}).spacing(16);
  if (worth_retrying(*error)) return failed_state(ctx, *error, send(Retry{})).look(style::card);
  return empty_state(ctx.t("orders.detail.notFound"), ctx.t("orders.detail.notFoundDescription")).look(style::card);
}

Element discard_dialog(const DetailScreen& screen, const ViewContext& ctx, const Send<Message>& send) {
  // While an action is under way both buttons lose theirs, so a second press cannot send the
  // discard twice.
  const bool idle = !screen.acting.pending();
  const Element buttons =
      wrap({button(ButtonVariant::Outline, ctx.t("orders.detail.keep"))
                .on_press(when(idle, send(ConfirmDiscard{false}))),
            button(ButtonVariant::Danger, ctx.t("orders.detail.discardConfirm")).on_press(when(idle, send(Discard{})))})
          .spacing(8)
          .width(fill)
          .align_x(Align::End);
  return dialog(ctx, {.title = ctx.t("orders.detail.discardTitle"),
                      .body = muted(ctx.t("orders.detail.discardDescription")),
                      .close = send(ConfirmDiscard{false}),
                      .footer = buttons});
}

}  // namespace

Element view(const DetailScreen& screen, const ViewContext& ctx, Send<Message> send) {
  const auto blocks_of = [&](const auto& order) { return column(order_blocks(screen, order, ctx, send)).spacing(16); };
  // The value is looked at first, so an order that is held is shown even if an error stands beside
  // it.
  const Element content =
      screen.order.value ? std::visit(blocks_of, *screen.order.value) : not_loaded(screen, ctx, send);
  Element layer = email::dialog_view(screen.email, ctx, send.to<email::Message>());
  if (!layer && screen.confirm_discard) layer = discard_dialog(screen, ctx, send);
  // The label tells where Back leads, but the event is the same in both cases: the section does
  // the going.
  return scrolling_page(
             ctx, "order-detail",
             column({back_link(ctx.t(screen.back_to_customer ? "nav.customers" : "orders.title"), send(Event::Back))
                         .padding(4, 0),
                     content})
                 .spacing(8))
      .overlay(layer);
}

Element header(const ViewContext& ctx, double total, Text date, Elements actions, const TitleWords& words) {
  const bool narrow = ctx.width_class == WidthClass::Phone;
  // Beside the title the buttons have room for one line only in the widest windows; below them a line of their own
  // keeps a last button from standing alone on a second one.
  const bool stacked = ctx.width_class < WidthClass::Huge;
  // The page's title, where its reading starts as every other page's does at its own: the first heading below it
  // would be the customer's, past the status and the buttons. Heard by the total alone it would not say which order
  // this is, nor in what state.
  const Translations& t = ctx.t;
  std::vector<std::string> heard{format_money(total), words.status,
                                 fmt::format("{}: {}", t("orders.detail.customer"), words.customer)};
  if (words.number) heard.push_back(fmt::format("{}: {}", t("orders.detail.orderNumber"), *words.number));
  // The total alone is what is seen. The joined words go into the label, for a screen reader.
  const Element title =
      column(
          {heading(format_money(total), narrow ? 24 : 30).role(Role::Heading).label(zr_base::text::join(heard, ", ")),
           muted(date)})
          .spacing(2);
  // Takes the full width so that, in the row, aligning to the end has room to push the buttons to
  // the right.
  Element buttons = wrap(std::move(actions)).spacing(8).center_y().width(fill);
  return stacked ? column({title, buttons}).spacing(12)
                 : row({title, buttons.align_x(Align::End)}).spacing(16).center_y();
}

// Takes the key of the label and translates it here, so callers must not pass a text already
// translated.
Element action_button(const ViewContext& ctx, Text label_key, Action action, std::optional<Icon> lead,
                      ButtonVariant variant) {
  return button(variant, ctx.t(label_key), lead, ButtonSize::Compact).on_press(std::move(action));
}

Elements share_buttons(const DetailScreen& screen, email::EmailPrefill prefill, bool enabled, const ViewContext& ctx,
                       const Send<Message>& send) {
  Elements buttons;
  // The key is made from the enumerator's name, so a format added to the list needs a text under
  // "orders.export.format.".
  for (const auto format : exports::formats) {
    // Serves both as the message and as what the icon is asked for, so the two speak of the same
    // source and format.
    const exports::Start start{screen.source, format};
    buttons.push_back(action_button(ctx, fmt::format("orders.export.format.{}", zr_base::enum_name(format)),
                                    when(enabled && !screen.exporting.running, send(start)),
                                    exports::button_icon(screen.exporting, start)));
  }
  // Unlike the formats, the e-mail does not wait for a running export.
  buttons.push_back(
      action_button(ctx, "orders.email.menuItem", when(enabled, send(email::Open{std::move(prefill)})), Icon::Mail));
  return buttons;
}

// The trade name comes first, then the company name, then the fallback. Only a missing name is
// passed over.
std::string customer_name(const zr_api::ContextCustomer& customer, Text fallback_name) {
  return customer.trade_name.value_or(customer.company_name.value_or(std::string(fallback_name)));
}

Element customer_block(const ViewContext& ctx, const zr_api::ContextCustomer& customer, Text fallback_name,
                       Action open) {
  const auto& t = ctx.t;
  const std::string name = customer_name(customer, fallback_name);
  // Left out when it already is the heading, as happens when there is no trade name.
  const Element company =
      customer.company_name && customer.company_name != name ? muted(*customer.company_name) : Element{};
  // A missing fact goes in as an empty text, so the list has the same rows in the same order for
  // every customer.
  const Element facts =
      detail_grid({{t("orders.detail.code"), customer.code ? std::to_string(*customer.code) : ""},
                   {t("orders.detail.taxId"), zr_core::document::format_tax_id(customer.tax_id)},
                   {t("orders.detail.phone"), zr_core::document::format_phone(customer.phone).value_or("")},
                   {t("orders.detail.email"), breakable_address(customer.email.value_or(""))},
                   {t("orders.detail.city"), city_text(customer)}});
  const Element view_customer = open ? action_button(ctx, "orders.detail.viewCustomer", open) : Element{};
  return section_card(t("orders.detail.customer"), {},
                      column({column({heading(name, 16), company}), facts, view_customer}).spacing(12));
}

Element note_card(Text title, const OptionalText& body) {
  return column({heading(title), body ? muted(*body) : Element{}}).spacing(6).width(fill).padding(20).look(style::card);
}

Element items_card(const ViewContext& ctx, const std::vector<Item>& items, Element notice) {
  Element lines = column({std::move(notice)});
  // The first item is told by its address, so the loop has to take references: a copy would never
  // match and a rule would stand above the first row. Three items get two rules.
  for (const auto& item : items)
    lines.push(&item == &items.front() ? Element{} : rule(color::border)).push(item_row(ctx, item));
  // Counts lines, not pieces: two lines of 10 units each show 2.
  return section_card(ctx.t("orders.detail.items", {{"count", std::ssize(items)}}), {}, lines);
}

std::vector<DetailRow> subtotal_rows(const Translations& t, double gross, double discount) {
  // A discount of 0.004 is less than two decimals can show and gets no row, while one of 0.01
  // does.
  constexpr double half_a_cent = 0.005;
  std::vector<DetailRow> rows{{t("orders.detail.subtotal"), format_money(gross)}};
  // The discount is passed as a positive amount; the minus is only part of the text.
  if (discount >= half_a_cent) rows.push_back({discount_total_text(t, gross, discount), "− " + format_money(discount)});
  return rows;
}

// The total is shown as given, not added up from the rows. It is appended to the function's own
// copy of them, so it always comes last.
Element totals_card(const Translations& t, std::vector<DetailRow> rows, double total) {
  rows.push_back({t("orders.detail.total"), format_money(total), true});
  return section_card(t("orders.detail.totals"), {}, detail_grid(rows));
}

Element two_columns(const ViewContext& ctx, Element first, Element second) {
  // The number of columns goes by the window and not by whether `second` is empty, which is what
  // keeps a lone block to its half.
  return grid({std::move(first), std::move(second)}, ctx.width_class >= WidthClass::Large ? 2 : 1, 16);
}

}  // namespace zr_desktop::screens::orders::detail
