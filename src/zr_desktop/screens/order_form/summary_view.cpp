/*
 * Builds the order summary card from the form's current state: the choices made so far, the item
 * count, the money, how far the order is from its minimum, the last failure and the two navigation
 * buttons. Nothing is stored here; the amounts come from the order's rules at each build, and a
 * press only sends a message. Rows with nothing to show are left out or passed on as empty
 * elements.
 */
#include "zr_core/format.h"
#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/view.h"

namespace zr_desktop::screens::order_form {
namespace {

using zr_core::format::format_money;

Element summary_row(Text label, Text value, float size = 14, Weight weight = Weight::Normal) {
  return row({text(label).size(size).weight(weight).one_line(),
              text(value).size(size).weight(weight).width(fill).align_x(Align::End)})
      .spacing(12);
}

// Customer and branch get a row once they are chosen. A bonus order carries no payment type, so
// its kind stands in that row; for a sale the row is missing until the chosen code is matched to a
// payment type.
Element choices(const OrderForm& form, const Translations& t) {
  const auto& order = form.order;
  Element rows = column().spacing(8);
  if (order.customer) rows.push(summary_row(t("orders.form.customer"), display_name(*order.customer)));
  if (order.branch) rows.push(summary_row(t("orders.form.branch"), branch_code(*order.branch)));
  if (form.bonus())
    rows.push(summary_row(t("orders.form.paymentType"), t("orders.kind.bonus")));
  else if (const auto* type = chosen_payment_type(form))
    rows.push(summary_row(t("orders.form.paymentType"), type->descricao));
  return rows;
}

// The number goes in twice: as the count that picks the plural form, and formatted for the
// reader's language.
std::string units_text(const OrderForm& form, const Translations& t) {
  const auto units = zr_core::order_money::units(counted_lines(form));
  return t.plural("orders.form.units", units,
                  {{"formatted", zr_core::format::format_number(static_cast<double>(units), t.language(), 0, 3)}});
}

Element minimum_rows(const OrderForm& form, const Translations& t) {
  const auto minimum = minimum_order(form);
  if (!minimum) return {};
  Element rows =
      column({summary_row(t("orders.form.minimumOrder"), format_money(*minimum)).color(color::muted_text)}).spacing(12);
  // An order without lines is shown the minimum but is not yet told that it falls short.
  if (form.order.lines.empty() || missing_to_minimum(form) <= 0) return rows;
  const std::string missing = zr_core::format::format_cents(missing_to_minimum(form));
  rows.push(summary_row(t("orders.form.stillMissing"), missing, 14, Weight::Semibold).color(color::danger));
  // Needs a chosen payment type whenever minimum_order gives a value, since the type's name is
  // read without a check.
  return rows.push(danger_text(t("orders.form.belowMinimum", {{"minimum", format_money(*minimum)},
                                                              {"missing", missing},
                                                              {"type", chosen_payment_type(form)->descricao}}))
                       .role(Role::Alert));
}

}  // namespace

Element summary_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  const Translations& t = ctx.t;
  // One figure serves both the subtotal and the total row, just as payload_of sends the same
  // amount for both.
  const std::string total = zr_core::format::format_cents(totals(form).total);
  const Element back = button(ButtonVariant::Outline, t("orders.form.steps.back"), Icon::ArrowLeft)
                           .padding(0, 20)
                           .on_press(send(Back{}));
  const Element next = next_button(form, ButtonSize::Regular, ctx, send).width(fill).padding(0, 8);
  return section_card(
      t("orders.form.orderSummary"), {},
      column({choices(form, t),
              summary_row(t("orders.form.items", {{"count", static_cast<std::int64_t>(counted_line_count(form))}}),
                          units_text(form, t))
                  .color(color::muted_text),
              summary_row(t("orders.form.subtotal"), total).color(color::muted_text),
              summary_row(t("orders.form.total"), total, 16, Weight::Semibold).role(Role::Status),
              minimum_rows(form, t), form.failure ? danger_text(*form.failure) : Element{},
              row({back, next}).spacing(8).center_y()})
          .spacing(12));
}

}  // namespace zr_desktop::screens::order_form
