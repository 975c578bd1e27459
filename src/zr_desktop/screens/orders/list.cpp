/*
 * Holds the behaviour of the order list: update takes one message at a time, changes the OrderList
 * in place and returns the work that follows from it. Server pages, the outbox and the drafts load
 * apart from each other, each with a Request of its own that tells a late reply from a current
 * one. The rows in sight are the queued orders followed by the server's, so a change of tab,
 * filter or search has to renew both, which reload_rows does.
 */
#include "zr_desktop/screens/orders/list.h"
#include "zr_desktop/screens/shared/page.h"

#include "zr_api/procedures.h"
#include "zr_core/dates.h"
#include "zr_desktop/drafts_lane.h"
#include "zr_offline/drafts/drafts.h"

namespace zr_desktop::screens::orders::list {
namespace {

using zr_api::RowsTab;

// The filters are a parameter because the panel's count asks with its unsaved draft, while the
// pages ask with the list's own. Search and tab come from the list in both cases.
zr_api::RowsRequest rows_input(const OrderList& list, const zr_core::OrderFilters& filters, std::uint32_t limit,
                               std::uint32_t offset) {
  return {filters, zr_core::dates::today_iso(), list.search.query(), limit, offset, list.tab};
}

Outcome load_page(OrderList& list, std::uint32_t offset, const Env& env) {
  // The input is built here and moved into the task, so the worker never reads the list while
  // update may be changing it.
  return fetch<RowsLoaded>(env, list.rows.request,
                           [input = rows_input(list, list.filters, page_size, offset)](const Backend& backend) {
                             return zr_api::orders_rows(backend.api, input);
                           });
}

/// Which rows are in sight is not shown: unless a page starts to load, which the footer tells, the screen stays as it
/// is.
Outcome load_more(OrderList& list, std::size_t end_in_sight, const Env& env) {
  // The end in sight counts the queued rows first, but the paging knows only the server's. With 5
  // queued rows an end of 12 becomes 7, and an end of 3 becomes 0 instead of wrapping below zero.
  const std::size_t end = end_in_sight - std::min(end_in_sight, list.queued.size());
  if (list.rows.wants_more(end)) return load_page(list, list.rows.start_next(), env);
  return Outcome(zr_gui::view_unchanged());
}

// Has to run after each change of the outbox, the tab, the filters or the applied search. Tabs
// other than Orders show no queued rows.
void filter_queued(OrderList& list) {
  list.queued.clear();
  if (list.tab == RowsTab::Orders) list.queued = queued::filter_outbox(list.outbox, list.filters, list.search.applied);
}

Outcome count_pending_filter(OrderList& list, const Env& env) {
  // The panel must be open: update_filters tests for it and OpenFilters has just made it.
  auto& draft = list.filter_panel->draft;
  // The list adds the queued orders that pass to the server's total, and so does the count of what Apply shows.
  const auto queued = list.tab == RowsTab::Orders
                          ? queued::filter_outbox(list.outbox, draft.filter, list.search.applied).size()
                          : std::size_t{0};
  // One row is enough to ask for, since only the page's total is used. A total of 40 with 3 queued
  // orders that pass gives 43.
  return draft.recount(env, [input = rows_input(list, draft.filter, 1, 0), queued](const Backend& backend) {
    return zr_api::orders_rows(backend.api, input).map([queued](const zr_api::RowsPage& page) {
      return static_cast<decltype(page.total)>(page.total + queued);
    });
  });
}

Outcome update_filters(OrderList& list, filters::Message message, const Env& env) {
  // A message can still arrive after the panel was closed; it is dropped.
  if (!list.filter_panel) return {};
  switch (filters::update(*list.filter_panel, std::move(message), env.language())) {
    case filters::Next::Recount: return count_pending_filter(list, env);
    case filters::Next::Apply:
      // Takes the chosen filter and closes the panel in one step, before the reload reads
      // list.filters.
      list.filters = std::exchange(list.filter_panel, std::nullopt)->draft.filter;
      return reload_rows(list, env);
    case filters::Next::Close: list.filter_panel.reset(); return {};
    default: return {};
  }
}

/// The reading goes in the drafts' lane, since every saved draft is parsed, after what was saved or deleted before it.
Outcome read_drafts(OrderList& list, const Env& env, bool show) {
  return Task<Message>::in_lane(drafts_lane, [backend = env.backend, token = list.drafts_request.start(), show] {
    return Message{DraftsLoaded{token, zr_offline::drafts::list_drafts(backend), show}};
  });
}

/// A deletion goes in the drafts' lane, as the keeping of the order in progress does, so that no reading asked for
/// after it can list the draft.
Outcome delete_draft(OrderList& list, std::string id, const Env& env) {
  Outcome deleted(zr_gui::in_lane(
      drafts_lane, [backend = env.backend, id = std::move(id)] { zr_offline::drafts::delete_draft(backend, id); }));
  // The deletion has to come first in the sum, since the lane keeps the order. Passing
  // drafts_shown leaves the view as it is: the fresh reading doesn't open the drafts when they
  // aren't in sight.
  return std::move(deleted) + read_drafts(list, env, list.drafts_shown);
}

Outcome select_tab(OrderList& list, RowsTab tab, const Env& env) {
  list.drafts_shown = false;
  // A reading that the drafts' tab asked for must not bring them back over the tab chosen since.
  list.drafts_request.cancel();
  // Going back from the drafts to the tab that was selected before needs no request, since its
  // rows are still loaded.
  if (std::exchange(list.tab, tab) == tab) return {};
  // The origins don't carry over to the Orders tab; left in, they would go on narrowing its rows.
  if (tab == RowsTab::Orders) list.filters.origins.clear();
  return reload_rows(list, env);
}

}  // namespace

Outcome update(OrderList& list, Message message, const Env& env) {
  return match(
      std::move(message), [&](TabSelected&& selected) { return select_tab(list, selected.tab, env); },
      [&](SearchTyped&& typed) -> Outcome { return list.search.type(std::move(typed.text)); },
      [&](SearchSettled&& settled) { return list.search.settle(settled) ? reload_rows(list, env) : Outcome{}; },
      [&](RowsLoaded&& loaded) { return receive<Message>(list.rows, loaded); },
      [&](RowsShown&& shown) { return load_more(list, shown.end, env); },
      [&](OutboxLoaded&& loaded) -> Outcome {
        // A reply to an older request is dropped, so it can't replace a newer outbox.
        if (!list.outbox_request.finish(loaded.token)) return {};
        list.outbox = std::move(loaded.orders);
        filter_queued(list);
        return {};
      },
      [&](OpenFilters&&) {
        list.filter_panel =
            filters::FilterPanel::from_filters(list.filters, env.language(), list.tab == RowsTab::Imported);
        return count_pending_filter(list, env);
      },
      [&](filters::Message&& inner) { return update_filters(list, std::move(inner), env); },
      [&](ClearFilters&&) {
        // The tab stays; only search and filters go back to their defaults, and the focus moves to
        // the search field.
        list.search = {};
        list.filters = {};
        return reload_rows(list, env) + zr_gui::focus(page_search_id);
      },
      [&](Reload&&) { return reload_rows(list, env); },
      [&](LegendToggled&& legend) -> Outcome {
        list.legend_open = legend.open;
        return {};
      },
      [&](ShowDrafts&&) { return read_drafts(list, env, true); },
      [&](DeleteDraft&& draft) { return delete_draft(list, std::move(draft.id), env); },
      [&](DraftsLoaded&& loaded) -> Outcome {
        if (!list.drafts_request.finish(loaded.token)) return {};
        list.drafts = std::move(loaded.drafts);
        // Only ever switches the drafts on: a reading made to refresh them leaves the flag alone,
        // and select_tab is what clears it.
        if (loaded.show) list.drafts_shown = true;
        return {};
      },
      [&](exports::Message&& inner) -> Outcome { return exports::update(list.exporting, std::move(inner), env); });
}

Outcome on_enter(OrderList& list, const Env& env) {
  // Rows already loaded or on their way are kept when the page is entered again, but the outbox is
  // read each time.
  Outcome rows = list.rows.page || list.rows.loading() ? Outcome{} : reload_rows(list, env);
  return std::move(rows) + load_outbox(list, env);
}

Outcome reload_rows(OrderList& list, const Env& env) {
  // The queued rows change at once, without waiting for the server. start_first then begins the
  // paging anew, and the list scrolls back to its top.
  filter_queued(list);
  return load_page(list, list.rows.start_first(), env) + zr_gui::scroll_to(scroll_id);
}

Outcome load_outbox(OrderList& list, const Env& env) {
  return Task<Message>::work([backend = env.backend, token = list.outbox_request.start()](std::stop_token) {
    return OutboxLoaded{token, queued::load_outbox(backend)};
  });
}

Outcome reload_drafts(OrderList& list, const Env& env) { return read_drafts(list, env, false); }

}  // namespace zr_desktop::screens::orders::list
