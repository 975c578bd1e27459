#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "zr_api/types/orders.h"
#include "zr_core/order_filters.h"
#include "zr_desktop/backend.h"

/// The orders that wait in the outbox, as rows of the list. The server does not know them, so they are filtered here.
namespace zr_desktop::screens::orders::queued {

struct QueuedOrder {
  zr_api::OrderRow row;
  zr_core::order_filters::FilterRow facts;
};

/// Blocks. Oldest first, without the entries that lack an id or a time of creation.
std::vector<QueuedOrder> load_outbox(const Backend& backend);

/// The rows of those that pass, in the filter's order.
std::vector<zr_api::OrderRow> filter_outbox(const std::vector<QueuedOrder>& orders,
                                            const zr_core::OrderFilters& filters, std::string_view search);

}  // namespace zr_desktop::screens::orders::queued
