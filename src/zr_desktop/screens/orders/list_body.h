#pragma once

#include "zr_desktop/screens/orders/list.h"

namespace zr_desktop::screens::orders::list {

/// A table in a wide window, else cards. It fills the room it is given, and scrolls.
Element rows_body(const OrderList& list, const ViewContext& ctx, const Send<Message>& send, const Exits& exits);
Element drafts_body(const OrderList& list, const ViewContext& ctx, const Send<Message>& send, const Exits& exits);

}  // namespace zr_desktop::screens::orders::list
