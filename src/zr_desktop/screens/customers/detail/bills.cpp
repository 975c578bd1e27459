/*
 * Keeps the state of the bills tab: a message changes the tab and returns the work to be done.
 * `load` sends the applied search and filters, and `show` takes in the reply. The filter sheet
 * works on a draft that reaches the applied filters only through `ApplyFilters`.
 */
#include "zr_desktop/screens/customers/detail/bills.h"
#include "zr_desktop/screens/shared/page.h"

#include "zr_api/procedures.h"

namespace zr_desktop::screens::customers::detail::bills {
namespace {

zr_api::ReceivablesRequest query(const BillsTab& tab, const zr_api::ReceivablesFilters& filters) {
  return {tab.customer_code, tab.search.query(), filters, zr_core::dates::today_iso()};
}

// Needs an open draft. It fetches the bills that the draft's filters would give and keeps just
// their number.
Outcome count_matches(BillsTab& tab, const Env& env) {
  return tab.draft->recount(env, [request = query(tab, tab.draft->filter)](const Backend& backend) {
    return zr_api::customers_receivables(backend.api, request).map([](const auto& answer) {
      return static_cast<std::uint32_t>(answer.items.size());
    });
  });
}

Outcome show(BillsTab& tab, Loaded& loaded) {
  // A reply to a superseded request is dropped, so a slow answer cannot overwrite a newer one.
  if (!tab.answer.request.is(loaded.token)) return {};
  Outcome outcome = receive<Message>(tab.answer, loaded);
  if (!tab.answer.error)
    tab.answered = tab.asked;
  else if (tab.asked != tab.answered)
    // The old bills would pose as the result of the new search or filter. Asked again, they are still its answer.
    tab.answer.value.reset();
  return outcome;
}

}  // namespace

Outcome load(BillsTab& tab, const Env& env) {
  // Kept for `show` to compare later. The request includes today's date, so the same filters asked
  // on another day count as a new question.
  tab.asked = query(tab, tab.filters);
  return fetch<Loaded>(env, tab.answer.request, [request = *tab.asked](const Backend& backend) {
    return zr_api::customers_receivables(backend.api, request);
  });
}

Outcome update(BillsTab& tab, Message message, const Env& env) {
  return match(
      std::move(message), [&](SearchTyped&& typed) -> Outcome { return tab.search.type(std::move(typed.text)); },
      [&](SearchSettled&& settled) { return tab.search.settle(settled) ? load(tab, env) : Outcome{}; },
      [&](Loaded&& loaded) { return show(tab, loaded); },
      [&](OpenFilters&&) {
        tab.draft.emplace().filter = tab.filters;
        return count_matches(tab, env);
      },
      [&](DraftChanged&& changed) {
        // The sheet may have been closed by the time this arrives, and then there is nothing to
        // edit.
        if (!tab.draft) return Outcome{};
        tab.draft->filter = std::move(changed.filters);
        return count_matches(tab, env);
      },
      [&](SetSort&& chosen) {
        // Sorting does not change how many bills match, so no new count is asked.
        if (tab.draft) tab.draft->filter.sort = chosen.sort;
        return Outcome{};
      },
      [&](ApplyFilters&&) {
        if (tab.draft) tab.filters = std::move(tab.draft->filter);
        tab.draft.reset();
        return load(tab, env);
      },
      [&](CloseFilters&&) {
        tab.draft.reset();
        return Outcome{};
      },
      [&](CountLoaded&& count) {
        if (tab.draft) tab.draft->take(count);
        return Outcome{};
      },
      [&](ClearAll&&) {
        tab.search = {};
        tab.filters = {};
        return load(tab, env) + zr_gui::focus(page_search_id);
      },
      [&](Retry&&) {
        // Cleared before loading, so the tab shows that it is waiting and not the old failure.
        tab.answer.error.reset();
        return load(tab, env);
      });
}

}  // namespace zr_desktop::screens::customers::detail::bills
