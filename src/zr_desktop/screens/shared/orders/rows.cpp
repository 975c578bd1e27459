/*
 * Turns an order row into what a list or an order's page shows: its words, its badges and the
 * command that a press sends. A badge is built in two steps: a legend is mapped to a translation
 * key, a tone and an icon, and these are then drawn in the form that the caller asks for. An order
 * in review replaces its legend's status, and so does one still queued here, unless it is in
 * review. The prefix of the row key settles both whether a row can open and whether it may show as
 * saved here. No state is kept between calls.
 */
#include "zr_desktop/screens/shared/orders/rows.h"

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/shared/orders/texts.h"

namespace zr_desktop::screens::orders::rows {
namespace {

using zr_core::OrderLegend;
namespace order_filters = zr_core::order_filters;

// What a badge needs before it is translated. The key serves twice: as it is for the label, and
// with "Desc" after it for the explanation in the legend list.
struct Status {
  std::string key;
  BadgeTone tone;
  Icon icon;
};

// The key is made before the switch, so a legend that falls to the default still has words of its
// own and shares only the neutral tone and the ban icon.
Status status_of(OrderLegend legend) {
  const std::string key = legend_key(legend);
  switch (legend) {
    case OrderLegend::Held: return {key, BadgeTone::Danger, Icon::Lock};
    case OrderLegend::PendingSend: return {key, BadgeTone::Warning, Icon::Clock};
    case OrderLegend::Sent: return {key, BadgeTone::Neutral, Icon::Send};
    case OrderLegend::Refused: return {key, BadgeTone::DangerSolid, Icon::X};
    case OrderLegend::Awaiting: return {key, BadgeTone::Warning, Icon::Hourglass};
    case OrderLegend::Released: return {key, BadgeTone::Primary, Icon::Check};
    case OrderLegend::Invoiced: return {key, BadgeTone::PrimarySolid, Icon::Receipt};
    default: return {key, BadgeTone::Neutral, Icon::Ban};
  }
}

// No legend maps to this status: callers put it in place of the legend's own when the price review
// calls for it.
Status in_review() { return {"legends.order.in_review", BadgeTone::Warning, Icon::Search}; }

/// An order that has not left this computer is told apart from one that waits at the office, which shares its legend.
Status saved_here() { return {"orders.savedHere", BadgeTone::Neutral, Icon::WifiOff}; }

Element badge(const ViewContext& ctx, const Status& status, BadgeForm form) {
  return status_badge(status.tone, status.icon, ctx.t(status.key), form);
}

// The mark alone goes in the badge, since the label stands beside it. The key "orders.savedHere"
// takes its description from "orders.savedHereDesc", so a new status needs both texts.
LegendEntry entry(const ViewContext& ctx, const Status& status) {
  return {badge(ctx, status, {.large = true, .labelled = false}), ctx.t(status.key), ctx.t(status.key + "Desc")};
}

// Only the parts that the order has are collected, so that the join puts no dot beside a gap. The
// origin "ziz" is left out even when origins are asked for. With no parts the line is empty, which
// meta_text turns into no element.
std::string meta_line(const zr_api::OrderRow& order, bool show_origin, const Translations& t) {
  std::vector<std::string> parts;
  if (order.kind == "bonus") parts.push_back(t("orders.kind.bonus"));
  if (show_origin && order.origin && *order.origin != "ziz") parts.push_back(t("orders.origin." + *order.origin));
  if (order.seller) parts.push_back(seller_text(*order.seller));
  return zr_base::text::join(parts, middle_dot);
}

}  // namespace

// The queued prefix is tested first, so such a key never reaches the parser. An ordinary order
// gives its id as text and an imported one gives a number; when that number does not parse, the
// empty result is passed on as no source.
std::optional<OrderSource> source_of(std::string_view row_key) {
  if (row_key.starts_with(queued_key_prefix)) return {};
  const auto key = order_filters::parse_row_key(row_key);
  if (!key.imported) return key.id;
  return zr_base::text::parse_integer(key.id);
}

// The type held by the source picks the command: text opens an order, a number an imported one. A
// row without a source gives no command, so a queued row leads nowhere.
std::optional<Command> open_command(std::string_view row_key) {
  const auto source = source_of(row_key);
  if (!source) return {};
  return match(
      *source, [](const std::string& id) -> Command { return command::OpenOrder{id}; },
      [](std::int64_t nunota) -> Command { return command::OpenImportedOrder{nunota}; });
}

// The fallback is used only when the name is absent, not when it is an empty text. Without a code
// either, a dash fills the code's place in the sentence.
std::string customer_text(const zr_api::OrderRow& order, const Translations& t) {
  return order.customer_name ? *order.customer_name
                             : t("orders.customerFallback", {{"code", order.customer_code.value_or("—")}});
}

std::string date_and_number(const zr_api::OrderRow& order, const Translations& t) {
  const std::string date = local_date(order.created_at, t.language());
  if (!order.sankhya_order_number) return date;
  return zr_base::text::join({date, t("orders.listNumber", {{"number", *order.sankhya_order_number}})}, middle_dot);
}

Element total_text(double total) {
  return text(zr_core::format::format_money(total)).semibold().one_line().color(color::primary_text);
}

// The enumerator's name is part of the key, so renaming a legend or adding one means that the
// translations must follow.
std::string legend_key(OrderLegend legend) { return fmt::format("legends.order.{}", zr_base::enum_name(legend)); }

// Shows the legend itself: neither a price review nor the outbox is considered here.
Element legend_mark(const ViewContext& ctx, OrderLegend legend) {
  return badge(ctx, status_of(legend), {.labelled = false});
}

// The review is asked about first, so it hides whatever the legend would have shown.
Element legend_badge(const ViewContext& ctx, OrderLegend legend, const std::optional<std::string>& price_review,
                     BadgeForm form) {
  return badge(ctx, order_filters::is_in_review(legend, price_review) ? in_review() : status_of(legend), form);
}

namespace {

// Both the large badge and the words read for it take their status from here, so that what is seen
// and what is heard agree.
Status detail_status_of(OrderLegend legend, const std::optional<std::string>& price_review) {
  return order_filters::is_in_review(legend, price_review) ? in_review() : status_of(legend);
}

}  // namespace

std::string detail_status_words(const Translations& t, OrderLegend legend,
                                const std::optional<std::string>& price_review) {
  return fmt::format("{}: {}", t("orders.columns.status"), t(detail_status_of(legend, price_review).key));
}

Element detail_status(const ViewContext& ctx, OrderLegend legend, const std::optional<std::string>& price_review) {
  // It stands above where the page's reading starts: without a stop of its own only reading the screen line by line
  // finds it.
  return container(badge(ctx, detail_status_of(legend, price_review), {.large = true}))
      .role(Role::Text)
      .label(detail_status_words(ctx.t, legend, price_review))
      .focusable();
}

// Review comes before the outbox, and the outbox before the legend. A queued order in review fails
// the test below and goes on to legend_badge, which shows the review; a queued one without it
// shows as saved here; any other shows its legend.
Element status_badge(const ViewContext& ctx, const zr_api::OrderRow& order) {
  const auto legend = order_filters::status_legend(order.status, order.sankhya_stage);
  if (order.key.starts_with(queued_key_prefix) && !order_filters::is_in_review(legend, order.price_review))
    return badge(ctx, saved_here(), {});
  return legend_badge(ctx, legend, order.price_review);
}

Element meta_text(const ViewContext& ctx, const zr_api::OrderRow& order, bool show_origin) {
  const std::string meta = meta_line(order, show_origin, ctx.t);
  return meta.empty() ? Element{} : muted(meta, 12).one_line();
}

Element row_badges(const ViewContext& ctx, const zr_api::OrderRow& order, bool show_origin, Align align) {
  return column({status_badge(ctx, order), meta_text(ctx, order, show_origin)}).spacing(4).align_x(align);
}

// Follows the order in which the enumeration gives its legends, so reordering them there reorders
// this list.
std::vector<LegendEntry> legend_entries(const ViewContext& ctx) {
  std::vector<LegendEntry> entries;
  for (const auto legend : zr_base::enum_values<OrderLegend>()) {
    entries.push_back(entry(ctx, status_of(legend)));
    // These two statuses are no legends of their own, so the loop would not reach them. They are
    // put right after the pending one, as the other things that a waiting order may show.
    if (legend == OrderLegend::PendingSend) {
      entries.push_back(entry(ctx, saved_here()));
      entries.push_back(entry(ctx, in_review()));
    }
  }
  return entries;
}

}  // namespace zr_desktop::screens::orders::rows
