#pragma once

#include "zr_desktop/screens/dashboard/state.h"

namespace zr_desktop::screens::dashboard {

/// `above` scrolls with the page, ahead of its header.
Element view(const DashboardSection& screen, const ViewContext& ctx, const Send<Message>& send, Element above = {});

}  // namespace zr_desktop::screens::dashboard
