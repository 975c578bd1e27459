#pragma once

#include "zr_api/types/orders.h"
#include "zr_desktop/screens/shared/orders/filters.h"

/// A customer's orders.
namespace zr_desktop::screens::customers::detail::purchases {

struct PurchasesTab {
  std::int64_t customer_code = 0;
  Search search;
  zr_core::OrderFilters filter;
  std::optional<orders::filters::FilterPanel> panel;
  /// Every load asks for this many rows from the first on.
  std::uint32_t limit = page_size;
  Loadable<zr_api::CustomerRowsPage> page;
};

struct Loaded : Reply<zr_api::CustomerRowsPage> {};
struct OpenFilters {};
struct ClearAll {};
struct ShowMore {};
struct OpenOrder {
  std::string key;
};
struct Retry {};

using Message = std::variant<orders::filters::Message, SearchTyped, SearchSettled, Loaded, OpenFilters, ClearAll,
                             ShowMore, OpenOrder, Retry>;
using Outcome = OutcomeOf<Message>;

/// From the first page on.
Outcome load(PurchasesTab& tab, const Env& env);
Outcome update(PurchasesTab& tab, Message message, const Env& env);
/// With its filter sheet.
Element view(const PurchasesTab& tab, const ViewContext& ctx, const Send<Message>& send);

}  // namespace zr_desktop::screens::customers::detail::purchases
