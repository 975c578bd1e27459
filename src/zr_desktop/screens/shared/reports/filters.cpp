/*
 * Edits the report filters on a draft. Open copies the applied filters into a panel, the messages
 * after it change that copy, and Apply moves it over the applied set, while Close drops it.
 * `update` alone changes the state; the view and the button read it and send messages back. Each
 * typed date is held twice, as the text and as what was parsed from it, so that a half-typed date
 * stays in its field as written.
 */
#include "zr_desktop/screens/shared/reports/filters.h"

#include <fmt/format.h>

#include "zr_desktop/screens/shared/filter_groups.h"
#include "zr_desktop/screens/shared/page.h"
#include "zr_desktop/screens/shared/reports/texts.h"

namespace zr_desktop::screens::reports::filters {
namespace {

using zr_api::ReportOrigin;
using zr_api::ReportPeriod;

ReportFilterPanel open(const ReportFilters& applied, zr_core::Language language) {
  return {applied, filter_groups::date_text(applied.from, language), filter_groups::date_text(applied.to, language)};
}

std::size_t active_count(const ReportFilters& filters) {
  // A default-constructed set is the measure of what is unchanged. Branches and reps add one each,
  // however many are chosen: a changed period with three branches counts 2.
  const ReportFilters usual;
  return (filters.period != usual.period) + (filters.origin != usual.origin) + !filters.branches.empty() +
         !filters.reps.empty() + (filters.seller != usual.seller);
}

Element period_group(const ReportFilterPanel& panel, const ViewContext& ctx, const Send<Message>& send) {
  Elements options;
  for (const auto period : zr_base::enum_values<ReportPeriod>())
    options.push_back(segment(period_name(ctx.t, period), period == panel.filters.period, send(period)));
  const Element dates =
      row({filter_groups::date_field(ctx, ctx.t("reports.filters.from"), panel.from_text, send.with<FromTyped>()),
           filter_groups::date_field(ctx, ctx.t("reports.filters.to"), panel.to_text, send.with<ToTyped>())})
          .spacing(8);
  // Leaving Custom hides the date fields but keeps their dates in the draft, so they are back when
  // Custom is chosen again.
  return column({filter_group(ctx.t("reports.filters.period"), std::move(options)),
                 panel.filters.period == ReportPeriod::Custom ? dates : Element{}})
      .spacing(12);
}

Element origin_group(ReportOrigin chosen, const ViewContext& ctx, const Send<Message>& send) {
  Elements options;
  for (const auto origin : zr_base::enum_values<ReportOrigin>())
    options.push_back(segment(ctx.t(fmt::format("dashboard.filters.origins.{}", zr_base::enum_name(origin))),
                              origin == chosen, send(origin)));
  return filter_group(ctx.t("reports.filters.origin"), std::move(options));
}

}  // namespace

bool update(State& state, Message message, zr_core::Language language) {
  // Open comes before the check for a panel, since it makes one; on an open sheet it starts the
  // draft again from the applied filters.
  if (std::holds_alternative<Open>(message)) state.panel = open(state.applied, language);
  // An Apply that arrives after the sheet has closed ends here with false, so the owner does not
  // load again.
  if (!state.panel) return false;
  ReportFilterPanel& panel = *state.panel;
  ReportFilters& draft = panel.filters;
  // Clear resets the draft and both texts but leaves the sheet open and the applied filters as
  // they are. Apply copies the draft into a new state without a panel, which ends the life of
  // `panel` and `draft`: nothing after the match may use them.
  match(
      message, [](Open) {}, [&](ReportPeriod period) { draft.period = period; },
      [&](const FromTyped& typed) { draft.from = filter_groups::typed_date(panel.from_text = typed.text, language); },
      [&](const ToTyped& typed) { draft.to = filter_groups::typed_date(panel.to_text = typed.text, language); },
      [&](ReportOrigin origin) { draft.origin = origin; },
      [&](ToggleBranch toggled) { draft.branches = toggle_item(draft.branches, toggled.branch); },
      [&](const SetSeller& seller) { draft.seller = seller.scope; }, [&](Clear) { panel = {}; },
      [&](Apply) { state = {.applied = draft}; }, [&](Close) { state.panel.reset(); });
  return std::holds_alternative<Apply>(message);
}

Element open_button(const State& state, const ViewContext& ctx, const Send<Message>& send) {
  // Counts the applied filters, so changes in an open sheet do not show on the button before
  // Apply.
  const std::size_t active = active_count(state.applied);
  return filter_chip(Icon::Sliders, ctx.t("reports.filters.button"), active > 0 ? std::optional(active) : std::nullopt,
                     active > 0, send(Open{}));
}

Element view(const State& state, const ViewContext& ctx, const Send<Message>& send) {
  if (!state.panel) return {};
  const ReportFilters& draft = state.panel->filters;
  return side_sheet(ctx, {.title = ctx.t("reports.filters.title"),
                          .clear_label = ctx.t("reports.filters.clear"),
                          .clear = send(Clear{}),
                          .groups = {period_group(*state.panel, ctx, send), origin_group(draft.origin, ctx, send),
                                     filter_groups::branches(ctx, ctx.t("reports.filters.branch"), draft.branches,
                                                             send.with<ToggleBranch>()),
                                     filter_groups::sellers(ctx, draft.seller, send.with<SetSeller>())},
                          .apply_label = ctx.t("reports.filters.apply"),
                          .apply = send(Apply{}),
                          .close = send(Close{})});
}

}  // namespace zr_desktop::screens::reports::filters
