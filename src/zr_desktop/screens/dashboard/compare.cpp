/*
 * Runs the comparison of two years: each message changes an optional ComparePeriods and may start
 * a request for monthly totals. Open builds fresh state from the dashboard's filters and loads,
 * and Loaded stores the reply. The picker and swap messages only change which years are shown,
 * without a new request, since the totals cover all time. After Close, messages other than Open
 * are dropped.
 */
#include "zr_desktop/screens/dashboard/compare.h"

#include "zr_api/procedures.h"
#include "zr_base/text.h"

namespace zr_desktop::screens::dashboard::compare {
namespace {

// The table has one row per month, so this is room for more than 41 years.
constexpr std::uint32_t most_months = 500;

/// Rows whose key is not a year and a month are left out.
zr_core::MonthlyTotals monthly_totals(const zr_api::Table& table) {
  namespace text = zr_base::text;
  zr_core::MonthlyTotals totals;
  for (const auto& row : table.rows) {
    const std::string key = row.key.value_or("");
    const auto pieces = text::split(key, '-');
    if (pieces.size() != 2) continue;
    // A piece that is no number gives none, and none fails the comparison month >= 1 below, so
    // month needs no check of its own.
    const auto year = text::parse_integer(pieces[0]), month = text::parse_integer(pieces[1]);
    // "2024-03" adds to totals[2024][2]: months are stored from 0. Rows with the same key add up.
    if (year && std::in_range<int>(*year) && month >= 1 && month <= 12)
      totals[static_cast<int>(*year)][*month - 1] += row.value;
  }
  return totals;
}

ComparePeriods open(zr_api::ReportFilters filters) {
  filters.period = zr_api::ReportPeriod::All;
  filters.from = filters.to = std::nullopt;
  return {std::move(filters)};
}

Outcome load(ComparePeriods& screen, const Env& env) {
  const zr_api::TableRequest request{.filters = screen.filters,
                                     .today = zr_core::dates::today_iso(),
                                     .dimension = zr_api::ReportDimension::Month,
                                     .sort = zr_api::ReportSortKey::Label,
                                     .direction = zr_api::SortDirection::Asc,
                                     .limit = most_months,
                                     .offset = 0};
  // The request is captured by value, so the query does not depend on the screen staying open.
  return fetch<Loaded>(env, screen.totals.request, [request](const Backend& backend) {
    return zr_api::reports_table(backend.api, request).map(monthly_totals);
  });
}

YearPair swapped(YearPair years) { return {years.against, years.year}; }

/// Picking the other side's year swaps the two.
YearPair with_year(YearPair years, CompareSide side, int picked) {
  // The other side is handled by swapping, picking as Year and swapping back. With 2024 against
  // 2023, picking 2022 as Year gives 2022 against 2023, and picking 2023 gives 2023 against 2024.
  if (side == CompareSide::Against) return swapped(with_year(swapped(years), CompareSide::Year, picked));
  return {picked, picked == years.against ? years.year : years.against};
}

void pick(ComparePeriods& screen, int year) {
  // Reading the side also closes the picker. A pick with no picker open does nothing.
  if (const auto side = std::exchange(screen.picker, std::nullopt))
    screen.chosen = with_year(years_in_force(screen), *side, year);
}

}  // namespace

YearPair years_in_force(const ComparePeriods& screen) {
  if (screen.chosen) return *screen.chosen;
  const auto& totals = screen.totals.value;
  // The totals are ordered by year, so the last entry is the newest. Before they arrive, or when
  // they are empty, the current year stands in.
  const int newest = totals && !totals->empty() ? totals->rbegin()->first : int(zr_core::dates::today().year());
  return {newest, newest - 1};
}

Outcome update(std::optional<ComparePeriods>& shown, Message message, const zr_api::ReportFilters& dashboard_filters,
               const Env& env) {
  // Has to come before the check below, as it is what fills shown. Opening again starts over and
  // forgets the chosen years.
  if (std::holds_alternative<Open>(message)) shown = open(dashboard_filters);
  if (!shown) return {};
  ComparePeriods& screen = *shown;
  Outcome outcome;
  match(
      message, [&](Open) { outcome = load(screen, env); },
      [&](Retry) {
        // Without a value, a remaining error would keep the failure card on the page.
        screen.totals.error.reset();
        outcome = load(screen, env);
      },
      [&](Loaded& loaded) { outcome = receive<Message>(screen.totals, loaded); },
      [&](OpenPicker picker) { screen.picker = picker.side; }, [&](PickYear picked) { pick(screen, picked.year); },
      [&](ClosePicker) { screen.picker.reset(); }, [&](Swap) { screen.chosen = swapped(years_in_force(screen)); },
      [&](Close) { shown.reset(); });
  // After Close, screen refers to something destroyed, so nothing here may use it.
  return outcome;
}

}  // namespace zr_desktop::screens::dashboard::compare
