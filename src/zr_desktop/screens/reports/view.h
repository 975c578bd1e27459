/*
 * Declares the reports page's entry point, which draws a `ReportsSection` and reports presses
 * through `send`.
 */
#pragma once

#include "zr_desktop/screens/reports/state.h"

namespace zr_desktop::screens::reports {

Element view(const ReportsSection& screen, const ViewContext& ctx, const Send<Message>& send);

}  // namespace zr_desktop::screens::reports
