#pragma once

#include "zr_api/types/customers.h"
#include "zr_desktop/screens/shared/lists.h"

/// The side sheet that narrows customers by their last purchase and their bills.
namespace zr_desktop::screens::customers::filters {

using Draft = FilterDraft<zr_api::CustomersFilter>;

struct TogglePurchase {
  zr_core::CustomerLegend recency;
};
struct ToggleBills {
  zr_api::BillsFilter bills;
};
struct Clear {};
struct Apply {};
struct Close {};

using Message = std::variant<TogglePurchase, ToggleBills, Clear, Apply, Close>;

enum class Next { Stay, Apply, Close };

Next update(zr_api::CustomersFilter& edited, const Message& message);
Element view(const Draft& draft, const ViewContext& ctx, const Send<Message>& send);

}  // namespace zr_desktop::screens::customers::filters
