/*
 * Sets two years of monthly totals side by side, with the change for each month and for the whole.
 */
#include "zr_core/year_comparison.h"

namespace zr_core::dates {
namespace {

// From 200 to 250 is 0.25. From zero there is no ratio, unless both are zero.
std::optional<double> change_from(double against, double value) {
  if (against != 0) return (value - against) / against;
  return value == 0 ? std::optional(0.0) : std::nullopt;
}

}  // namespace

std::vector<int> comparison_years(const MonthlyTotals& totals) {
  std::vector<int> years;
  for (auto entry = totals.rbegin(); entry != totals.rend(); ++entry) years.push_back(entry->first);
  return years;
}

YearComparison month_series(const MonthlyTotals& totals, int year, int against, Date today) {
  // Months count from 0, to match the arrays.
  const std::pair now{int(today.year()), unsigned(today.month()) - 1};
  const auto amount = [&](int of_year, unsigned month) -> std::optional<double> {
    if (std::pair(of_year, month) > now) return std::nullopt;
    return totals.contains(of_year) ? totals.at(of_year)[month] : 0;
  };

  YearComparison comparison{year, against};
  // If either year is the current one, both totals stop at this month, so they cover equal spans.
  if (year == now.first || against == now.first) comparison.through = now.second;
  for (unsigned month = 0; month < comparison.rows.size(); ++month) {
    auto& row = comparison.rows[month] = {amount(year, month), amount(against, month)};
    if (row.value && row.against) row.change = change_from(*row.against, *row.value);
    if (month > comparison.through) continue;
    comparison.total += row.value.value_or(0);
    comparison.total_against += row.against.value_or(0);
  }
  // Taken from the totals, not averaged over the months.
  comparison.change = change_from(comparison.total_against, comparison.total);
  return comparison;
}

}  // namespace zr_core::dates
