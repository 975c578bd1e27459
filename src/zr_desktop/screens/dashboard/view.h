#pragma once

#include "zr_desktop/screens/dashboard/state.h"

namespace zr_desktop::screens::dashboard {

Element view(const DashboardSection& screen, const ViewContext& ctx, const Send<Message>& send);

}  // namespace zr_desktop::screens::dashboard
