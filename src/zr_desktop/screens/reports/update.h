#pragma once

#include "zr_desktop/screens/reports/state.h"

namespace zr_desktop::screens::reports {

/// Asks for all the rows up to the limit, from the first.
Outcome load(ReportsSection& screen, const Env& env);
/// Loads, unless the table is fresh or on its way.
Outcome enter(ReportsSection& screen, const Env& env);
Outcome update(ReportsSection& screen, Message message, const Env& env);

}  // namespace zr_desktop::screens::reports
