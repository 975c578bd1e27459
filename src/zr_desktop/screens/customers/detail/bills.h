#pragma once

#include "zr_api/types/bills.h"
#include "zr_desktop/screens/shared/lists.h"

/// A customer's open bills. The server searches, filters and sorts them.
namespace zr_desktop::screens::customers::detail::bills {

struct BillsTab {
  std::int64_t customer_code = 0;
  Search search;
  zr_api::ReceivablesFilters filters;
  std::optional<FilterDraft<zr_api::ReceivablesFilters>> draft;
  Loadable<zr_api::CustomerBills> answer;
  /// The question of the latest load, and the one that the bills shown answer.
  std::optional<zr_api::ReceivablesRequest> asked, answered;
};

struct Loaded : Reply<zr_api::CustomerBills> {};
struct OpenFilters {};
/// The sheet's filters as one of its options leaves them.
struct DraftChanged {
  zr_api::ReceivablesFilters filters;
};
struct SetSort {
  zr_api::BillSort sort;
};
struct ApplyFilters {};
struct CloseFilters {};
struct ClearAll {};
struct Retry {};

using Message = std::variant<SearchTyped, SearchSettled, Loaded, OpenFilters, DraftChanged, SetSort, ApplyFilters,
                             CloseFilters, CountLoaded, ClearAll, Retry>;
using Outcome = OutcomeOf<Message>;

Outcome load(BillsTab& tab, const Env& env);
Outcome update(BillsTab& tab, Message message, const Env& env);
/// With its filter sheet.
Element view(const BillsTab& tab, const ViewContext& ctx, const Send<Message>& send);

}  // namespace zr_desktop::screens::customers::detail::bills
