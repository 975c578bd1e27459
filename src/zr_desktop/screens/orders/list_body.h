#pragma once

#include "zr_desktop/screens/orders/list.h"

namespace zr_desktop::screens::orders::list {

/// A table in a wide window, else cards. It fills the room it is given and scrolls, or, where the page scrolls whole,
/// takes the height of its rows.
Element rows_body(const OrderList& list, const ViewContext& ctx, const Send<Message>& send, const Exits& exits,
                  bool scrolls = true);
/// Below the page's head: a table's own head and three rows, or three cards.
float least_rows_room(const ViewContext& ctx);
Element drafts_body(const OrderList& list, const ViewContext& ctx, const Send<Message>& send, const Exits& exits);

}  // namespace zr_desktop::screens::orders::list
