#pragma once

#include "zr_desktop/screens/stock_alerts/state.h"

/// Keeps the held alerts, and the marks of what has been told of them.
namespace zr_desktop::screens::stock_alerts {

inline constexpr auto resource_name = "stock-alerts";

/// Applies the changes, forgets what is older than 30 days, and sets the alerts not yet told aside as `untold`.
/// Without marks, all there is counts as told. What the marks keep is written by the effect returned.
Outcome apply_pull(StockAlerts& state, const zr_api::PullAnswer& answer, Millis now);

/// The products that the untold groups' notices will name.
std::vector<std::int64_t> untold_codes(const StockAlerts& state);

/// Once none of those is being looked up any more, makes the notices' lines, and returns the keeping of the marks.
Outcome tell_when_named(StockAlerts& state);

}  // namespace zr_desktop::screens::stock_alerts
