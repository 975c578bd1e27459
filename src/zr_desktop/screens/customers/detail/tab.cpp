/*
 * Draws what a tab shows besides its normal rows in a wide table: a wait or an error, a notice
 * over old rows, an empty state, and the row for narrow windows. No state is kept here; callers
 * pass in the action that a button fires.
 */
#include "zr_desktop/screens/customers/detail/tab.h"

#include <fmt/format.h>

#include "zr_core/format.h"

namespace zr_desktop::screens::customers::detail {

Element waiting_or_failed(const ViewContext& ctx, std::optional<ApiErrorClass> error, Action retry) {
  // The error decides alone: without one the rows count as still on their way.
  return error ? card(failed_state(ctx, *error, std::move(retry))) : loading_rows(4, 56, 8);
}

Element not_refreshed(const ViewContext& ctx, Text told, Action retry) {
  return row({muted(told).width(fill),
              button(ButtonVariant::Ghost, ctx.t("globalError.retry"), Icon::Refresh, ButtonSize::Compact)
                  .on_press(std::move(retry))})
      .spacing(12)
      .center_y()
      .padding(4, 16)
      .background(color::muted, 12);
}

Element no_rows(const Translations& t, Text keys, Action clear_all) {
  // With keys `a.b`, an empty `clear_all` gives `a.b.empty` and `a.b.emptyDescription`; a set one
  // gives `a.b.emptyFiltered` and `a.b.emptyFilteredDescription`.
  const std::string key = fmt::format("{}.{}", keys, clear_all ? "emptyFiltered" : "empty");
  Element told = empty_state(t(key), t(key + "Description"));
  if (!clear_all) return card(told);
  const Element clear = button(ButtonVariant::Outline, t("orders.filters.clearAll")).on_press(std::move(clear_all));
  return card(column({told.padding(0), clear}).spacing(12).center_x()).padding(32, 16);
}

Element compact_row(Text title, Text line, double value, Element badges) {
  return row({column({text(title).size(16).medium(), muted(line)}).spacing(2).width(fill),
              column({heading(zr_core::format::format_money(value), 14).one_line(), std::move(badges)})
                  .spacing(4)
                  .align_x(Align::End)})
      .spacing(12)
      .center_y()
      .padding(14, 16);
}

}  // namespace zr_desktop::screens::customers::detail
