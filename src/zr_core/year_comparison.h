#pragma once

#include <array>
#include <map>

#include "zr_core/dates.h"

namespace zr_core {

/// By year, January first. A year that is missing counts as twelve zeros.
using MonthlyTotals = std::map<int, std::array<double, 12>>;

/// A month that has not come yet has no amount. Changes are ratios.
struct MonthComparison {
  std::optional<double> value;
  std::optional<double> against;
  std::optional<double> change;
};

struct YearComparison {
  int year;
  int against_year;
  std::array<MonthComparison, 12> rows;
  /// The last month that the totals count, from 0.
  unsigned through = 11;
  double total = 0;
  double total_against = 0;
  std::optional<double> change;
};

namespace dates {

/// Newest first.
std::vector<int> comparison_years(const MonthlyTotals& totals);
YearComparison month_series(const MonthlyTotals& totals, int year, int against, Date today);

}  // namespace dates
}  // namespace zr_core
