/*
 * Runs a customer's page: loads the record, hands the bills' and purchases' messages to their own
 * tabs, and wraps each result in `Updated`. The record is loaded apart from the tabs' rows, which
 * are first asked for when their tab is chosen. Only `Back` sets `closed`, and the owner then
 * drops the page.
 */
#include "zr_desktop/screens/customers/detail/update.h"

#include "zr_api/procedures.h"

namespace zr_desktop::screens::customers::detail {
namespace {

template <class T>
bool is_missing(const Loadable<T>& loadable) {
  // A failed load without a value counts as missing too, so choosing the tab again asks once more,
  // while rows at hand or under way are left alone.
  return !loadable.value && !loadable.loading();
}

Outcome select_tab(CustomerDetail& detail, DetailTab tab, const Env& env) {
  detail.tab = tab;
  if (tab == DetailTab::Bills && is_missing(detail.bills.answer)) return bills::load(detail.bills, env);
  if (tab == DetailTab::Purchases && is_missing(detail.purchases.page)) return purchases::load(detail.purchases, env);
  return {};
}

}  // namespace

Outcome load(CustomerDetail& detail, const Env& env) {
  // The code is copied into the closure, so the request holds no reference to `detail`.
  return fetch<Loaded>(env, detail.record.request, [code = detail.code](const Backend& backend) {
    return zr_api::customers_get(backend.api, code);
  });
}

Updated update(CustomerDetail& detail, Message message, const Env& env) {
  return match(
      std::move(message), [&](Loaded&& loaded) { return Updated{receive<Message>(detail.record, loaded)}; },
      // The offline notice stays until the answer, which replaces it.
      [&](Reload&&) { return Updated{load(detail, env)}; },
      [&](Refresh&&) {
        // Both steps go back through `update`, so a refresh takes the same path as the single
        // messages. Keeping just the `outcome` loses nothing, as neither message closes the page.
        Outcome outcome = update(detail, Reload{}, env).outcome;
        if (detail.tab == DetailTab::Bills) outcome += update(detail, bills::Message{bills::Retry{}}, env).outcome;
        if (detail.tab == DetailTab::Purchases)
          outcome += update(detail, purchases::Message{purchases::Retry{}}, env).outcome;
        return Updated{std::move(outcome)};
      },
      [](Back&&) { return Updated{.closed = true}; },
      [&](SelectTab&& selected) { return Updated{select_tab(detail, selected.tab, env)}; },
      [&](SetLegendMenu&& legend) {
        detail.legend_open = legend.open;
        return Updated{};
      },
      [&](bills::Message&& inner) { return Updated{bills::update(detail.bills, std::move(inner), env)}; },
      [&](purchases::Message&& inner) { return Updated{purchases::update(detail.purchases, std::move(inner), env)}; });
}

}  // namespace zr_desktop::screens::customers::detail
