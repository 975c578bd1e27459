#pragma once

#include "zr_api/types/reports.h"
#include "zr_core/year_comparison.h"
#include "zr_desktop/screens/screen.h"

/// Two years' sales side by side, in the place of the dashboard.
namespace zr_desktop::screens::dashboard::compare {

enum class CompareSide { Year, Against };

struct YearPair {
  int year;
  int against;

  int of(CompareSide side) const { return side == CompareSide::Year ? year : against; }
};

struct ComparePeriods {
  /// The dashboard's, over all time.
  zr_api::ReportFilters filters;
  Loadable<zr_core::MonthlyTotals> totals;
  std::optional<YearPair> chosen;
  std::optional<CompareSide> picker;
};

struct Open {};
struct Loaded : Reply<zr_core::MonthlyTotals> {};
struct OpenPicker {
  CompareSide side;
};
struct PickYear {
  int year;
};
struct ClosePicker {};
struct Swap {};
struct Retry {};
struct Close {};

using Message = std::variant<Open, Loaded, OpenPicker, PickYear, ClosePicker, Swap, Retry, Close>;
using Outcome = OutcomeOf<Message>;

/// The chosen years, else the newest with sales against the one before it.
YearPair years_in_force(const ComparePeriods& screen);

/// `shown` is none while the comparison is closed.
Outcome update(std::optional<ComparePeriods>& shown, Message message, const zr_api::ReportFilters& dashboard_filters,
               const Env& env);

Element view(const ComparePeriods& screen, const ViewContext& ctx, const Send<Message>& send, Element above);
/// The summary, the chart and the table.
Element body(const zr_core::YearComparison& comparison, const ViewContext& ctx, const Send<Message>& send);
std::string side_name(const Translations& t, CompareSide side);

}  // namespace zr_desktop::screens::dashboard::compare
