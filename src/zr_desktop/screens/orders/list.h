#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zr_api/types/drafts.h"
#include "zr_desktop/screens/orders/queued.h"
#include "zr_desktop/screens/shared/orders/export.h"
#include "zr_desktop/screens/shared/orders/filters.h"

/// The section's first page: the server's orders after the queued ones, or the saved drafts.
namespace zr_desktop::screens::orders::list {

inline constexpr auto scroll_id = "orders-list";

/// Of the row that opens the order, so that the focus can go back to it from the order's page.
inline std::string row_id(const OrderSource& source) {
  if (const auto* id = std::get_if<std::string>(&source)) return "order-row-" + *id;
  return "imported-order-row-" + std::to_string(std::get<std::int64_t>(source));
}

struct OrderList {
  zr_api::RowsTab tab = zr_api::RowsTab::Orders;
  zr_core::OrderFilters filters;
  Search search;
  PagedList<zr_api::RowsPage> rows;

  std::vector<queued::QueuedOrder> outbox;
  Request outbox_request;
  /// The rows of the outbox that the tab, the filter and the search let through.
  std::vector<zr_api::OrderRow> queued;

  /// They are shown in the place of whichever tab is selected.
  bool drafts_shown = false;
  std::vector<zr_api::Draft> drafts;
  /// The drafts are read on a worker: only the latest reading counts.
  Request drafts_request;

  std::optional<filters::FilterPanel> filter_panel;
  bool legend_open = false;
  exports::ExportState exporting;

  std::size_t row_count() const { return queued.size() + rows.size(); }
  const zr_api::OrderRow& row(std::size_t index) const {
    return index < queued.size() ? queued[index] : rows[index - queued.size()];
  }
};

struct TabSelected {
  zr_api::RowsTab tab;
};
struct RowsLoaded : Reply<zr_api::RowsPage> {};
struct RowsShown {
  std::size_t first, end;
};
struct OutboxLoaded {
  Token token;
  std::vector<queued::QueuedOrder> orders;
};
struct OpenFilters {};
struct ClearFilters {};
struct Reload {};
struct LegendToggled {
  bool open;
};
struct ShowDrafts {};
struct DeleteDraft {
  std::string id;
};
struct DraftsLoaded {
  Token token;
  std::vector<zr_api::Draft> drafts;
  /// Asked for by the tab, which shows them once they are read.
  bool show = false;
};

using Message = std::variant<TabSelected, SearchTyped, SearchSettled, RowsLoaded, RowsShown, OutboxLoaded, OpenFilters,
                             filters::Message, ClearFilters, Reload, LegendToggled, ShowDrafts, DeleteDraft,
                             DraftsLoaded, exports::Message>;
using Outcome = OutcomeOf<Message>;

Outcome update(OrderList& list, Message message, const Env& env);

Outcome on_enter(OrderList& list, const Env& env);
/// From the first page on.
Outcome reload_rows(OrderList& list, const Env& env);
Outcome load_outbox(OrderList& list, const Env& env);
/// Reads the saved drafts again on a worker, after what the shell was handed before.
Outcome reload_drafts(OrderList& list, const Env& env);

/// What leads away from the list.
struct Exits {
  zr_gui::Action new_order;
  std::function<void(OrderSource)> open_order;
  std::function<void(std::string)> open_draft;
};

Element view(const OrderList& list, const ViewContext& ctx, Send<Message> send, const Exits& exits);

}  // namespace zr_desktop::screens::orders::list
