/*
 * Builds the blocks of an order's detail page from one OrderDetail and the state of its screen.
 * order_blocks is the way in: it works out the title's words and the link to the customer, calls a
 * helper for each card and returns the results from top to bottom. A helper with nothing to tell
 * returns an empty Element, so the blocks keep their order whatever the order holds. The state is
 * only read here; presses go out as messages through send.
 */
#include <fmt/format.h>
#include <set>

#include "zr_base/text.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/orders/detail_blocks.h"
#include "zr_desktop/screens/shared/orders/rows.h"
#include "zr_desktop/screens/shared/orders/texts.h"
#include "zr_desktop/screens/shared/words.h"

namespace zr_desktop::screens::orders::detail {
namespace {

using zr_api::OfficeChange;
using zr_api::OrderDetail;
using zr_core::format::format_money;

// Decides three things alike: a flag given to the share buttons, the row that names the kind, and
// whether the payment rows appear.
bool is_bonus(const OrderDetail& detail) { return detail.order.kind == "bonus"; }

/// A detail names its status otherwise than a row does.
std::string_view display_status(std::string_view status) {
  // The result is either a literal or the view passed in, so the text behind status has to outlive
  // it. A status without a case here, such as "held", comes back as it is.
  if (status == "pending" || status == "review") return "queued";
  if (status == "sending") return "sent_to_sankhya";
  if (status == "synced") return "confirmed_by_sankhya";
  return status == "rejected" ? "rejected_by_sankhya" : status;
}

// Both the badge among the actions and the words of the title take their legend from here, so the
// two can't tell different statuses.
zr_core::OrderLegend legend_of(const zr_api::Order& order) {
  return zr_core::order_filters::status_legend(display_status(order.status), order.sankhya_stage);
}

Elements actions(const DetailScreen& screen, const OrderDetail& detail, const ViewContext& ctx,
                 const Send<Message>& send) {
  const auto& order = detail.order;
  const auto legend = legend_of(order);
  Elements all = share_buttons(
      screen, {order.id, order.sankhya_order_number, detail.context.customer.email, is_bonus(detail)}, true, ctx, send);
  // share_buttons makes the list, so the status has to be inserted at the front to stand before
  // the buttons.
  all.insert(all.begin(), rows::detail_status(ctx, legend, order.price_review));

  const bool printing = screen.printing.pending();
  all.push_back(action_button(ctx, printing ? "orders.print.busy" : "orders.print.action",
                              when(!printing, send(Print{})), Icon::Printer));
  all.push_back(action_button(ctx, "orders.detail.redo", send(Event::Redo)));
  all.push_back(action_button(ctx, "orders.duplicate.menuItem", send(Event::Duplicate)));
  if (detail.correctable)
    all.push_back(action_button(ctx, "orders.detail.edit", send(Event::Edit), {}, ButtonVariant::Strong));
  // Both buttons look at screen.acting, so while that request is pending neither of them has an
  // action and no second decision can be sent from here.
  if (order.status == "held" && detail.changeable) {
    const bool idle = !screen.acting.pending();
    all.push_back(action_button(ctx, "orders.detail.discard", when(idle, send(ConfirmDiscard{true}))));
    all.push_back(action_button(ctx, "orders.detail.release", when(idle, send(Release{})), {}, ButtonVariant::Strong));
  }
  return all;
}

Element seller_notice(const OrderDetail& detail, const Translations& t) {
  if (!detail.seller) return {};
  // The second text is added only when the order can't be changed.
  return note_card(t("orders.subRep.madeBy") + ": " + seller_text(*detail.seller),
                   detail.changeable ? OptionalText{} : t("orders.subRep.readOnly"));
}

// A missing side becomes a dash, so a change without earlier values still reads as a pair, with
// the dash before the arrow.
std::string side_text(const std::optional<zr_api::OfficeLineValues>& side) {
  return side ? quantity_times_price(side->quantity, side->unit_price) : "—";
}

/// All that was changed of the product whose first change this is.
std::string adjustment_line(const OfficeChange& first, const std::vector<OfficeChange>& changes,
                            const Translations& t) {
  std::vector<std::string> kinds;
  // The loop meets first itself too, so kinds has at least one entry.
  for (const auto& change : changes) {
    if (change.product_code != first.product_code) continue;
    const std::string kind = t("orders.detail.officeAdjusted." + change.kind);
    // Only the kind that opens the phrase keeps its capital: with the texts "Quantity", "Price"
    // and "and", the result is "Quantity and price".
    kinds.push_back(kinds.empty() ? kind : zr_base::text::to_lower(kind));
  }
  const std::string joined = zr_base::text::join(kinds, " " + t("orders.detail.officeAdjusted.and") + " ");
  // The two sides come from first alone; the product's other changes add no more than their kind.
  return fmt::format("{}: {}: {} → {}", first.name, joined, side_text(first.before), side_text(first.after));
}

Element adjustments_notice(const OrderDetail& detail, const Translations& t) {
  const auto& changes = detail.order.office_changes;
  if (!changes || changes->empty()) return {};
  std::vector<std::string> lines{t("orders.detail.officeAdjusted.description")};
  // Gives each product one line, at the place of its first change. Changes of the products 7, 9
  // and 7 make two lines, and the line of 7 tells its first and its last change together.
  std::set<std::int64_t> told;
  for (const auto& change : *changes)
    if (told.insert(change.product_code).second) lines.push_back(adjustment_line(change, *changes, t));
  return note_card(t("orders.detail.officeAdjusted.title"), zr_base::text::join(lines, "\n"));
}

Element refusal_notice(const OrderDetail& detail, const Translations& t) {
  const auto& reason = detail.context.rejection_reason;
  if (detail.order.status != "rejected" || !reason) return {};
  // A reason without a translation is shown just as it came, so a new one still reaches the
  // reader.
  const auto known = t.lookup("orders.rejection." + *reason);
  return note_card(t("orders.detail.refusal"), known ? std::string(*known) : *reason);
}

std::string copy_text(const zr_api::Order& order, const Translations& t) {
  // The address must be there, since it is read without a test; data_card calls this only after
  // testing it.
  const std::string& address = *order.customer_copy_email;
  if (!order.customer_copy_sent_at) return t("orders.detail.copyPending", {{"email", address}});
  return t("orders.detail.copySent",
           {{"email", address}, {"date", local_date_time(*order.customer_copy_sent_at, t.language())}});
}

void add_payment_rows(std::vector<DetailRow>& rows, const std::optional<zr_api::ContextPayment>& payment,
                      const Translations& t) {
  // This row is added even without a payment, with an empty value; the two below need one.
  rows.push_back({t("orders.detail.paymentType"),
                  payment ? code_and_name(payment->description, std::to_string(payment->code)) : ""});
  if (!payment) return;
  rows.push_back({t("orders.form.maxAverageTerm"),
                  payment->average_term_days ? t.plural("orders.form.days", *payment->average_term_days) : ""});
  // An empty optional compares as less than any number, so a missing minimum and a minimum of zero
  // both end in the "no minimum" text, and the value is read only when there is one.
  rows.push_back({t("orders.form.minimumOrder"),
                  payment->minimum > 0.0 ? format_money(*payment->minimum) : t("orders.form.noMinimum")});
}

Element data_card(const OrderDetail& detail, const Translations& t) {
  const auto& order = detail.order;
  const auto& context = detail.context;
  std::vector<DetailRow> rows{{t("orders.detail.orderNumber"), order.sankhya_order_number.value_or("")}};
  if (order.customer_copy_email) rows.push_back({t("orders.detail.copy"), copy_text(order, t)});
  rows.push_back({t("orders.detail.reference"), context.reference});
  if (order.confirmed_at)
    rows.push_back({t("orders.detail.receivedAt"), local_date_time(*order.confirmed_at, t.language())});
  if (is_bonus(detail)) rows.push_back({t("orders.kind.label"), t("orders.kind.bonus")});
  rows.push_back({t("orders.detail.branch"), order.branch.value_or("")});
  rows.push_back({t("orders.detail.priceTable"),
                  context.price_table ? code_and_name(context.price_table->name, context.price_table->code) : ""});
  // A bonus order has no payment rows; the row with its kind, added above, is what it gets in
  // their stead.
  if (!is_bonus(detail)) add_payment_rows(rows, context.payment_type, t);
  rows.push_back(
      {t("orders.detail.salesRep"),
       context.sales_rep ? code_and_name(context.sales_rep->name, std::to_string(context.sales_rep->code)) : ""});
  return section_card(t("orders.detail.orderData"), {}, detail_grid(rows));
}

Element totals(const OrderDetail& detail, const Translations& t) {
  using zr_core::order_money::reais;
  const auto figures = totals_of(detail);
  // The figures come in cents and are turned into reais only for display. Shipping, when above
  // zero, goes in after these rows and is formatted straight from the order's own amount.
  auto rows = subtotal_rows(t, reais(figures.gross), reais(figures.discount));
  if (detail.order.shipping_cost > 0)
    rows.push_back({t("orders.detail.shipping"), format_money(detail.order.shipping_cost)});
  return totals_card(t, std::move(rows), reais(figures.total));
}

}  // namespace

Elements order_blocks(const DetailScreen& screen, const OrderDetail& detail, const ViewContext& ctx,
                      const Send<Message>& send) {
  const auto& t = ctx.t;
  const auto& order = detail.order;
  const auto& customer = detail.context.customer;
  // Without a code there is no customer to open, and a blocked one isn't opened either; the block
  // then gets an empty action.
  const Action open_customer = customer.code && !customer.blocked ? send(ViewCustomer{*customer.code}) : Action{};
  // Notes made of blanks alone count as none, or the page would show an empty card.
  const bool has_notes = order.notes && !zr_base::text::is_blank(*order.notes);
  const TitleWords words{rows::detail_status_words(t, legend_of(order), order.price_review),
                         customer_name(customer, t("common.dash")), order.sankhya_order_number};
  return {
      header(ctx, order.total, local_date_time(order.created_at, t.language()), actions(screen, detail, ctx, send),
             words),
      seller_notice(detail, t),
      adjustments_notice(detail, t),
      refusal_notice(detail, t),
      two_columns(ctx, customer_block(ctx, customer, t("common.dash"), open_customer), data_card(detail, t)),
      items_card(ctx, items_of(detail)),
      two_columns(ctx, totals(detail, t), has_notes ? note_card(t("orders.detail.notes"), order.notes) : Element{})};
}

}  // namespace zr_desktop::screens::orders::detail
