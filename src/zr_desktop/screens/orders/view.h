#pragma once

#include "zr_desktop/screens/orders/state.h"

namespace zr_desktop::screens::orders {

Element view(const OrdersScreen& screen, const ViewContext& ctx, Send<Message> send);

/// Nothing unless an interrupted order waits. It covers whichever section is shown.
Element recovery_dialog(const OrdersScreen& screen, const ViewContext& ctx, Send<Message> send);

}  // namespace zr_desktop::screens::orders
