/*
 * Draws the filter sheet and the button that opens it. The sheet reads the draft in the panel, so
 * choices show before they are applied, while the button reads the applied filter. A press or a
 * typed text becomes a message for update, and nothing is changed here. The segment options are
 * built from the values of an enum, so a new value appears by itself but needs a text under its
 * key.
 */
#include <fmt/format.h>
#include <algorithm>

#include "zr_base/text.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/shared/filter_groups.h"
#include "zr_desktop/screens/shared/orders/filters.h"
#include "zr_desktop/screens/shared/orders/rows.h"

namespace zr_desktop::screens::orders::filters {
namespace {

using filter_groups::date_field;
using filter_groups::Typed;

// With the overload below, lets options serve both kinds of group: a single choice such as the
// period is compared, a list such as the origins is searched.
template <class T>
bool is_chosen(T chosen, T option) {
  return chosen == option;
}

template <class T>
bool is_chosen(const std::vector<T>& chosen, T option) {
  return std::ranges::count(chosen, option) > 0;
}

/// One option for each value, named by the text under `key_prefix` and the value's name.
template <class T, class Chosen>
Elements options(std::string_view key_prefix, const Chosen& chosen, const ViewContext& ctx, const Send<Message>& send) {
  Elements all;
  // The value is itself the message, as Message holds these enums directly. Its type then decides
  // in update whether it is chosen or toggled.
  for (const T value : zr_base::enum_values<T>())
    all.push_back(segment(ctx.t(fmt::format("{}{}", key_prefix, zr_base::enum_name(value))), is_chosen(chosen, value),
                          send(value)));
  return all;
}

Element money_field(const ViewContext& ctx, Text label_key, Text value, Typed typed) {
  // An empty field means no limit and is no mistake. Other text is tested with the same
  // parse_money that type_amount uses, so the warning stands exactly when what was typed gives no
  // bound.
  const bool invalid = !zr_base::text::is_blank(value) && !zr_core::format::parse_money(value);
  return column({filter_groups::captioned_field(ctx.t(label_key), ctx.t("orders.filters.moneyPlaceholder"), value,
                                                std::move(typed)),
                 invalid ? text(ctx.t("orders.filters.invalidMoney")).size(12).color(color::danger) : Element{}})
      .spacing(4);
}

Element period_block(const FilterPanel& panel, const ViewContext& ctx, const Send<Message>& send) {
  using zr_core::PeriodPreset;
  const PeriodPreset period = panel.draft.filter.period;
  // Shows the typed texts rather than the bounds, which are empty while a date is half written.
  const Element dates = row({date_field(ctx, ctx.t("orders.filters.from"), panel.from_text, send.with<FromTyped>()),
                             date_field(ctx, ctx.t("orders.filters.to"), panel.to_text, send.with<ToTyped>())})
                            .spacing(8);
  // The date fields are shown for the custom period alone. Choosing another period hides them but
  // leaves their texts in the panel, so they are there again on the way back.
  return column({filter_group(ctx.t("orders.filters.period"),
                              options<PeriodPreset>("orders.filters.periods.", period, ctx, send)),
                 period == PeriodPreset::Custom ? dates : Element{}})
      .spacing(12);
}

// Stands in for segment where a mark goes before the name. It therefore sets the style, the label
// and the checked state itself.
Element legend_option(zr_core::OrderLegend legend, bool selected, const ViewContext& ctx, const Send<Message>& send) {
  const std::string label = ctx.t(rows::legend_key(legend));
  return row({rows::legend_mark(ctx, legend), text(label).medium().one_line()})
      .spacing(6)
      .center_y()
      .padding({6, 14, 6, 8})
      .style(style::segment(selected))
      .label(label)
      .checked(selected)
      .on_press(send(legend));
}

Element status_block(const OrderFilters& filter, const ViewContext& ctx, const Send<Message>& send) {
  Elements legends;
  // Goes through all legends, not the chosen ones, so they keep their order as they are toggled.
  for (const auto legend : zr_base::enum_values<zr_core::OrderLegend>())
    legends.push_back(legend_option(legend, is_chosen(filter.legends, legend), ctx, send));
  return filter_group(ctx.t("orders.filters.status"), std::move(legends));
}

// Takes the whole panel, not just the filter, because the fields need the amounts as typed: a text
// that cannot be read has no amount to show.
Element value_block(const FilterPanel& panel, const ViewContext& ctx, const Send<Message>& send) {
  return column({heading(ctx.t("orders.filters.value"), 14),
                 row({money_field(ctx, "orders.filters.minTotal", panel.min_text, send.with<MinTyped>()),
                      money_field(ctx, "orders.filters.maxTotal", panel.max_text, send.with<MaxTyped>())})
                     .spacing(8)})
      .spacing(10);
}

}  // namespace

Element view(const FilterPanel& panel, const ViewContext& ctx, Send<Message> send) {
  const OrderFilters& filter = panel.draft.filter;
  // Origins are offered only where the host said, when it made the panel, that the list has
  // imported orders. Otherwise an empty element keeps the list of groups below the same for both
  // cases.
  const Element origins = panel.imported
                              ? filter_group(ctx.t("orders.origin.label"),
                                             options<zr_core::OrderOrigin>("orders.origin.", filter.origins, ctx, send))
                              : Element{};
  const Element sorts = filter_group(ctx.t("orders.filters.sort"),
                                     options<zr_core::OrderSort>("orders.filters.sorts.", filter.sort, ctx, send));
  // The label of the apply button is made from the draft's count, which update refreshes as counts
  // arrive. Clear, apply and close are messages like the rest; it is the host that acts on the
  // last two.
  return side_sheet(
      ctx, {.title = ctx.t("orders.filters.title"),
            .clear_label = ctx.t("orders.filters.clear"),
            .clear = send(Clear{}),
            .groups = {period_block(panel, ctx, send), status_block(filter, ctx, send), value_block(panel, ctx, send),
                       filter_groups::branches(ctx, ctx.t("orders.filters.branch"), filter.branches,
                                               send.with<zr_core::Branch>()),
                       filter_groups::sellers(ctx, filter.seller, send.with<SetSeller>()), origins, sorts},
            .apply_label = apply_label(ctx.t, "orders.filters", panel.draft.count),
            .apply = send(Apply{}),
            .close = send(Close{})});
}

Element open_button(const OrderFilters& applied, const ViewContext& ctx, Action open) {
  // Counted from the applied filter, so the number does not move while a draft is being edited.
  const std::size_t active = active_groups(applied);
  // With no active group the count is left out altogether, so the chip shows no 0 and is not
  // marked as active.
  return filter_chip(Icon::Sliders, ctx.t("orders.filters.button"), active > 0 ? std::optional(active) : std::nullopt,
                     active > 0, std::move(open));
}

}  // namespace zr_desktop::screens::orders::filters
