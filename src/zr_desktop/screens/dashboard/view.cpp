/*
 * Builds the dashboard's page from the section's state without changing it. When a comparison is
 * open, view() hands over to it; otherwise it stacks the header, the headline cards and four
 * groups of panels in a scrolling page and lays the filters over it. The panels get the value of
 * their report, empty or not, and draw their own placeholders. The width class decides which of
 * them stand side by side, and what the user presses goes out through `send`.
 */
#include "zr_desktop/screens/dashboard/view.h"

#include "zr_desktop/screens/dashboard/figures.h"
#include "zr_desktop/screens/dashboard/panels.h"

namespace zr_desktop::screens::dashboard {
namespace {

std::string subtitle(const DashboardSection& screen, const ViewContext& ctx) {
  const auto& overview = screen.overview.value;
  // Until the first overview has come there are no dates to show, so the line says who is signed
  // in.
  if (!overview) return ctx.t("dashboard.signedInAs", {{"email", ctx.user.email}});
  auto arguments = period_arguments(*overview, ctx.language());
  // period_arguments() gives only the dates; the name of the period comes from the applied
  // filters.
  arguments.emplace_back("period", reports::period_name(ctx.t, screen.filters.applied.period));
  return ctx.t(overview->comparable ? "reports.periodLine" : "reports.periodLineAlone", arguments);
}

Element header(const DashboardSection& screen, const ViewContext& ctx, const Send<Message>& send) {
  // Takes whatever converts to exactly one alternative of Message: compare::Open becomes a
  // compare::Message, and command::Navigate a Command.
  const auto action = [&](Text label_key, Icon shown, Message message) -> Element {
    return button(ButtonVariant::Outline, ctx.t(label_key), shown, ButtonSize::Compact)
        .on_press(send(std::move(message)));
  };
  return page_header(ctx, ctx.t("dashboard.overview"), subtitle(screen, ctx),
                     {action("dashboard.compare.button", Icon::ArrowLeftRight, compare::Open{}),
                      action("reports.open", Icon::BarChart, command::Navigate{Section::Reports}),
                      filters::open_button(screen.filters, ctx, send.to<filters::Message>())},
                     12)
      .padding(4, 0);
}

// Both keep the default portion of 1 and so get equal halves.
Element two_up(const ViewContext& ctx, Element first, Element second) {
  return band(ctx.width_class >= WidthClass::Large, {{std::move(first)}, {std::move(second)}});
}

/// The main panel has twice the room of the one at its side.
Element with_aside(const ViewContext& ctx, Element main, Element aside) {
  // Waits for Wide, where two_up() is content with Large, because the aside gets only one part in
  // three.
  return band(ctx.width_class >= WidthClass::Wide, {{std::move(main), 2}, {std::move(aside)}});
}

// The two rankings read one report and the lapsed customers another, so the third list may fill
// earlier or later than the first two.
Element name_lists(const DashboardSection& screen, const ViewContext& ctx, const Send<Message>& send) {
  const Element customers = customers_ranking(screen.rankings.value, ctx.t, send);
  const Element products = products_ranking(screen.rankings.value, ctx.t, send);
  const Element lapsed = lapsed_panel(screen.lapsed.value, screen.lapsed_tab, ctx.t, send);
  // From Wide up all three stand side by side. At Large the rankings share a row with the lapsed
  // customers beneath, and below that two_up() stacks the rankings as well.
  return ctx.width_class >= WidthClass::Wide ? band(true, {{customers}, {products}, {lapsed}})
                                             : band(false, {{two_up(ctx, customers, products)}, {lapsed}});
}

}  // namespace

Element view(const DashboardSection& screen, const ViewContext& ctx, const Send<Message>& send, Element above) {
  // Decided before anything else is built, so `above` is moved into either the comparison or the
  // page, never both.
  if (screen.compare) return compare::view(*screen.compare, ctx, send.to<compare::Message>(), std::move(above));
  const Element page =
      column({
                 std::move(above),
                 header(screen, ctx, send),
                 kpi_grid(screen.overview.value, ctx),
                 with_aside(ctx, trend_panel(screen.overview.value, ctx.t),
                            order_marks_panel(screen.order_marks.value, ctx.t)),
                 name_lists(screen, ctx, send),
                 with_aside(ctx, tree_panel(screen.rankings.value, ctx), origins_panel(screen.origins.value, ctx)),
                 two_up(ctx, regions_panel(screen.regions.value, ctx), portfolio_panel(screen.portfolio.value, ctx)),
                 space(0, 4),
             })
          .spacing(20);
  // The filters are an overlay and not an entry of the column, so opening them doesn't push the
  // panels about.
  return scrolling_page(ctx, "dashboard-page", page)
      .overlay(filters::view(screen.filters, ctx, send.to<filters::Message>()));
}

}  // namespace zr_desktop::screens::dashboard
