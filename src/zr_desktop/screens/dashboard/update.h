#pragma once

#include "zr_desktop/screens/dashboard/state.h"

namespace zr_desktop::screens::dashboard {

/// Asks for every panel's figures at once; each panel fills when its own answer comes.
Outcome load(DashboardSection& screen, const Env& env);
/// Loads, unless the overview is fresh.
Outcome enter(DashboardSection& screen, const Env& env);
Outcome update(DashboardSection& screen, Message message, const Env& env);

}  // namespace zr_desktop::screens::dashboard
