/*
 * Draws the review of the order before it is sent: terms and lines on one side, totals, options
 * and the buttons on the other. It changes nothing itself; presses and typing go out as messages.
 * While the order is being submitted, the switches, the copy address and both buttons lose their
 * actions, so what is on its way cannot be altered from here. Amounts are rounded to cents by the
 * shared order rules and only formatted here.
 */
#include <fmt/format.h>
#include <cmath>

#include "zr_base/text.h"
#include "zr_core/format.h"
#include "zr_core/order_email.h"
#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/view.h"

namespace zr_desktop::screens::order_form {
namespace {

using zr_base::text::trim;
using zr_core::format::format_money;

/// To a tenth; none for a share too small to show.
OptionalText percent_text(double share, const Translations& t) {
  // A share of 0.1234 becomes 123.4, is rounded to 123 and gives 12.3. One of 0.0004 rounds to 0
  // and gives none, as do negative shares.
  const double percent = std::round(share * 1000) / 10;
  return percent > 0 ? std::optional(zr_core::format::format_number(percent, t.language(), 0, 1)) : std::nullopt;
}

Element terms_card(const OrderForm& form, const Translations& t) {
  const auto& order = form.order;
  // Null until the payment types have loaded, and then the row shows an empty value.
  const auto* type = chosen_payment_type(form);
  const DetailRow branch{t("orders.form.branch"), order.branch ? branch_code(*order.branch) : ""};
  // A bonus order needs no payment type, so its kind is shown in that place.
  const Element rows = form.bonus()
                           ? detail_grid({{t("orders.kind.label"), t("orders.kind.bonus")}, branch})
                           : detail_grid({branch, {t("orders.form.paymentType"), type ? type->descricao : ""}});
  return section_card(t("orders.review.title"), {},
                      column({heading(order.customer ? display_name(*order.customer) : "", 16), rows}).spacing(8));
}

// Each figure is given twice, once drawn and once in the spoken label, so a new one has to be
// added to both.
Element line_view(const Line& line, const ViewContext& ctx) {
  const Translations& t = ctx.t;
  const auto percent = percent_text(line.discount, t);
  const std::string quantity = std::to_string(line.quantity);
  const std::string price = format_money(line.unit_price);
  // Empty when the discount is too small to show, and the spoken label then leaves it out as well.
  const std::string discount = percent ? t("orders.review.lineDiscount", {{"percent", *percent}}) : "";
  const std::string total = zr_core::format::format_cents(zr_core::order_money::line_total(line));
  const Element amounts =
      row({muted(joined({quantity + " × " + price, discount})).lines(2).width(fill), text(total).medium().one_line()})
          .spacing(12);
  // Reached by Tab, as the totals beside it are, and read with the label of each figure: the row shows them bare.
  std::string said = fmt::format("{}, {}: {}, {}: {}", line.name, t("orders.form.quantity"), quantity,
                                 t("orders.form.unitPrice"), price);
  // The label carries the percent sign, and so the value is read bare after it.
  if (percent) said += fmt::format(", {}: {}", t("orders.form.lineDiscount"), *percent);
  said += fmt::format(", {}: {}", t("orders.form.lineTotal"), total);
  return row({product_picture(ctx, picture_of(line), 44, 44),
              column({text(line.name).medium().one_line(), amounts}).spacing(2)})
      .spacing(12)
      .center_y()
      .role(Role::ListItem)
      .label(std::move(said))
      .focusable();
}

Element items_card(const OrderForm& form, const ViewContext& ctx) {
  const auto& lines = form.order.lines;
  // Given to both `windowed` and `divided_row`, so that each row is drawn at the height the list
  // counts with.
  const float height = ctx.width_class == WidthClass::Phone ? 76 : 65;
  struct Shown {
    ViewContext ctx;
    float height;
  };
  // Captures nothing: the lines and `Shown` are passed in for each row that is built.
  const auto build = [](const std::vector<Line>& lines, const Shown& shown, std::size_t index) {
    return divided_row(index, line_view(lines[index], shown.ctx), shown.height);
  };
  // Counts lines, not units: two lines of 5 units each are 2 items.
  return section_card(ctx.t("orders.form.items", {{"count", std::ssize(lines)}}), {},
                      windowed(lines.size(), height, {lines, Shown{ctx, height}, build}).role(Role::List))
      .spacing(8);
}

Element totals_card(const OrderForm& form, const Translations& t) {
  using zr_core::format::format_cents;
  // A line whose quantity field was emptied counts as zero in these figures.
  const auto figures = totals(form);
  std::vector<DetailRow> rows{{t("orders.form.subtotal"), format_cents(figures.gross)}};
  // Also keeps an order with no discount and a gross of zero away from the division below.
  if (figures.discount > 0) {
    // 250 cents off 10000 is a share of 0.025 and reads 2.5. With 3 cents off 10000 the percentage
    // rounds to nothing, and the row falls back to the wording without one.
    const auto percent = percent_text(static_cast<double>(figures.discount) / static_cast<double>(figures.gross), t);
    rows.push_back(
        {percent ? t("orders.review.discountsPercent", {{"percent", *percent}}) : t("orders.review.discounts"),
         "− " + format_cents(figures.discount)});
  }
  rows.push_back({t("orders.form.total"), format_cents(figures.total), true});
  const auto notes = trim(form.order.notes);
  const Element notes_block = notes.empty() ? Element{} : muted(notes);
  return column({detail_grid(rows), notes_block}).spacing(12).padding(20).look(style::card);
}

// Needs two texts for each key: `orders.review.hold` is the label and
// `orders.review.holdDescription` the words below it.
Element review_toggle(const std::string& key, bool on, Action flip, const Translations& t) {
  return row({toggle_switch(t(key), on, std::move(flip)),
              column({text(t(key)), muted(t(key + "Description"), 12)}).spacing(2).width(fill)})
      .spacing(12);
}

Element copy_address(const OrderForm& form, const Translations& t, const Send<Message>& send) {
  const ReviewState& review = form.review;
  if (!review.send_copy) return {};
  Element field = text_field(t("orders.review.copyPlaceholder"), review.copy_email).id("copy-email");
  // Without these handlers the address cannot change while the order is being sent. Enter in the
  // field does the same as the confirm button.
  if (!form.submitting()) field.on_input(send.with<CopyEmailTyped>()).on_submit(send(Confirm{}));
  // Said only after a first attempt to confirm, so nobody is corrected while still typing. It is
  // worked out anew at each drawing and goes once the address is valid.
  const bool refused = review.confirm_attempted && !zr_core::order_email::is_email(trim(review.copy_email));
  return column({field, refused ? danger_text(t("orders.review.copyInvalid")) : Element{}}).spacing(4);
}

// Each switch sends the value it should take, the opposite of the one drawn, so the same message
// arriving twice does not flip it back.
Element options_card(const OrderForm& form, const Translations& t, const Send<Message>& send) {
  const ReviewState& review = form.review;
  const bool open = !form.submitting();
  return section_card(
      t("orders.review.options"), {},
      column(
          {review_toggle("orders.review.hold", review.hold, when(open, send(SetHold{!review.hold})), t),
           review_toggle("orders.review.copy", review.send_copy, when(open, send(SetSendCopy{!review.send_copy})), t),
           copy_address(form, t, send)})
          .spacing(16));
}

Element buttons(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  const bool open = !form.submitting();
  // A held order is saved rather than confirmed, and the button says which.
  const std::string confirm = ctx.t(form.review.hold ? "orders.review.saveHeld" : "orders.review.confirm");
  // The button that was pressed keeps its name while the order is on its way, and says that it is at work: its words
  // are said as they come, since a screen reader on it would otherwise hear nothing until the outcome.
  const Element shown = open ? button_label(confirm) : button_label(ctx.t("orders.form.submitting")).role(Role::Alert);
  // The label stays the confirm text even while the visible words change to those for submitting.
  Element send_button = button(ButtonVariant::Strong, shown)
                            .id(std::string(confirm_id))
                            .label(confirm)
                            .on_press(when(open, send(Confirm{})));
  if (!open) send_button.busy().description(ctx.t("orders.form.submitting"));
  return action_row(
      ctx,
      {button(ButtonVariant::Outline, ctx.t("orders.review.back")).on_press(when(open, send(Back{}))), send_button});
}

}  // namespace

Element review_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  // Relies on the width classes being ordered from narrow to wide.
  const bool beside = ctx.width_class >= WidthClass::Wide;
  // The order of these two also serves narrow windows, where the totals and buttons come below the
  // lines. A failure stands right above the buttons, under an id by which it can be found.
  Elements both{column({terms_card(form, ctx.t), items_card(form, ctx)}).spacing(16).width(fill),
                column({totals_card(form, ctx.t), options_card(form, ctx.t, send),
                        form.failure ? danger_text(*form.failure).id(std::string(failure_id)) : Element{},
                        buttons(form, ctx, send)})
                    .spacing(16)
                    .width(beside ? 400 : fill)};
  return (beside ? row(std::move(both)) : column(std::move(both))).spacing(16);
}

}  // namespace zr_desktop::screens::order_form
