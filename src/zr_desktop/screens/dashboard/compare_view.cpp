/*
 * Frames the comparison as a page: what the caller wants above it, a link back, the title, the
 * content, and the year picker laid over it all. The content is a failure, loading rows, an empty
 * note or body(), depending on the totals. The series is worked out anew each time from the totals
 * and the years in force, so choosing other years needs no stored result.
 */
#include "zr_desktop/screens/dashboard/compare.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::screens::dashboard::compare {
namespace {

// A seller of "all" means no narrowing. The period is left out, as open() sets it to all time
// whatever the dashboard had.
bool narrows_the_sales(const zr_api::ReportFilters& filters) {
  return filters.origin != zr_api::ReportOrigin::All || !filters.branches.empty() || filters.seller != "all";
}

Element content(const ComparePeriods& screen, const ViewContext& ctx, const Send<Message>& send) {
  const auto& totals = screen.totals;
  // The error counts only while there is no value: figures already loaded stay on screen if a
  // later load fails.
  if (!totals.value && totals.error) return card(failed_state(ctx, *totals.error, send(Retry{}))).padding(0);
  if (!totals.value) return loading_rows(3, 160, 8).spacing(16);
  if (totals.value->empty())
    return card(empty_state(ctx.t("dashboard.compare.emptyTitle"), ctx.t("dashboard.compare.emptyDescription")));
  // The same function gives update() its years, so the page, the picker and the swap agree on them
  // even before the user has chosen.
  const auto [year, against] = years_in_force(screen);
  return body(zr_core::dates::month_series(*totals.value, year, against, zr_core::dates::today()), ctx, send);
}

Element year_picker(const ComparePeriods& screen, const ViewContext& ctx, const Send<Message>& send) {
  // The years on offer come from the totals, so without them there is nothing to pick from.
  if (!screen.picker || !screen.totals.value) return {};
  // The year of the side being picked. The other side's year is offered too, and picking it swaps
  // the two.
  const int current = years_in_force(screen).of(*screen.picker);
  Element years = wrap().spacing(8);
  for (const int year : zr_core::dates::comparison_years(*screen.totals.value))
    years.push(segment(std::to_string(year), year == current, send(PickYear{year})));
  return dialog(ctx, {.title = side_name(ctx.t, *screen.picker),
                      .body = years,
                      .close = send(ClosePicker{}),
                      .size = DialogSize::Narrow});
}

}  // namespace

std::string side_name(const Translations& t, CompareSide side) {
  return t(side == CompareSide::Year ? "dashboard.compare.year" : "dashboard.compare.against");
}

Element view(const ComparePeriods& screen, const ViewContext& ctx, const Send<Message>& send, Element above) {
  // Tells the user that the figures leave out some sales, since the filters themselves were chosen
  // on the dashboard.
  const std::string hint = narrows_the_sales(screen.filters) ? ctx.t("dashboard.compare.filtered") : "";
  const Element page =
      column({back_link(ctx.t("nav.dashboard"), send(Close{})).padding(4, 0),
              page_header(ctx, ctx.t("dashboard.compare.title"), hint).padding({.top = 4, .bottom = 12}),
              content(screen, ctx, send)})
          .spacing(8);
  return scrolling_page(ctx, "compare-page", column({std::move(above), page}).spacing(20))
      .overlay(year_picker(screen, ctx, send));
}

}  // namespace zr_desktop::screens::dashboard::compare
