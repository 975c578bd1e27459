/*
 * Asks the backend for the dashboard's seven reports and applies each message to the section's
 * state. load() sends the requests with one shared query; the answers return as Loaded messages,
 * which update() hands to take() together with the report they belong to. The token in a report's
 * request tells the awaited answer from an outdated one. A change of the filters goes through the
 * same load().
 */
#include "zr_desktop/screens/dashboard/update.h"

#include "zr_api/procedures.h"

namespace zr_desktop::screens::dashboard {
namespace {

// Goes to the rankings, the regions and the lapsed customers, the three procedures here that take
// a length.
constexpr std::uint32_t list_length = 8;

// `size` is either nothing or the one length, handed on after the query, so that procedures with
// and without a length share this function.
template <class Record, class Procedure, class... Size>
Outcome load_panel(Report<Record>& panel, const Env& env, const zr_api::ReportQuery& query, Procedure procedure,
                   Size... size) {
  // Noted when the request starts, because the screen's filters may have changed by the time the
  // answer comes.
  panel.asked = query.filters;
  // Captures by value: the work may run after load() has returned, and the query is a local of
  // load().
  return fetch<Loaded<Record>>(env, panel.request,
                               [=](const Backend& backend) { return procedure(backend.api, query, size...); });
}

/// The panels show no failure of their own and keep their figures: an answer that came but could not be read is said
/// all the same, or the older figures would stand as the office's latest without a word.
template <class Record>
Outcome take(Report<Record>& panel, Loaded<Record>& loaded) {
  // Read before receive() handles the answer, since the token may no longer match once the request
  // is finished.
  const bool current = panel.request.is(loaded.token);
  Outcome outcome = receive<Message>(panel, loaded);
  // Limited to the awaited answer, so an outdated one that can't be read raises no message. Other
  // errors are left to receive().
  if (current && !loaded.result && loaded.result.error() == ApiErrorClass::Unreadable)
    return std::move(outcome) + ask::Failed{ApiErrorClass::Unreadable};
  return outcome;
}

}  // namespace

Outcome load(DashboardSection& screen, const Env& env) {
  // Built once, so that all seven reports are asked for the same filters and the same day, even
  // when midnight passes between two requests.
  const zr_api::ReportQuery query{screen.filters.applied, zr_core::dates::today_iso()};
  return load_panel(screen.overview, env, query, zr_api::reports_overview) +
         load_panel(screen.order_marks, env, query, zr_api::reports_order_marks) +
         load_panel(screen.rankings, env, query, zr_api::reports_rankings, list_length) +
         load_panel(screen.regions, env, query, zr_api::reports_by_region, list_length) +
         load_panel(screen.origins, env, query, zr_api::reports_by_origin) +
         load_panel(screen.portfolio, env, query, zr_api::reports_portfolio) +
         load_panel(screen.lapsed, env, query, zr_api::reports_lapsed_customers, list_length);
}

// The overview stands for all seven: when it is fresh, none of the others is asked for either.
Outcome enter(DashboardSection& screen, const Env& env) {
  return screen.overview.is_fresh() ? Outcome{} : load(screen, env);
}

Outcome update(DashboardSection& screen, Message message, const Env& env) {
  return match(
      std::move(message), [&](Loaded<zr_api::Overview>&& loaded) { return take(screen.overview, loaded); },
      [&](Loaded<zr_api::OrderMarks>&& loaded) { return take(screen.order_marks, loaded); },
      [&](Loaded<zr_api::Rankings>&& loaded) { return take(screen.rankings, loaded); },
      [&](Loaded<zr_api::Regions>&& loaded) { return take(screen.regions, loaded); },
      [&](Loaded<Origins>&& loaded) { return take(screen.origins, loaded); },
      [&](Loaded<zr_api::Portfolio>&& loaded) { return take(screen.portfolio, loaded); },
      [&](Loaded<zr_api::LapsedCustomers>&& loaded) { return take(screen.lapsed, loaded); },
      [&](filters::Message&& edit) {
        // The edit has to come first, as load() reads the applied filters. Only an edit for which
        // filters::update() returns true costs new requests.
        return filters::update(screen.filters, std::move(edit), env.language()) ? load(screen, env) : Outcome{};
      },
      [](Command&& command) { return Outcome(ask::Go{std::move(command)}); },
      [&](LapsedTab tab) {
        // Nothing to fetch: the report already holds both lists.
        screen.lapsed_tab = tab;
        return Outcome{};
      },
      [&](compare::Message&& inner) {
        return Outcome(compare::update(screen.compare, std::move(inner), screen.filters.applied, env));
      },
      // The filter sheet and the comparison.
      [&](CloseAll&&) {
        screen.filters.panel.reset();
        screen.compare.reset();
        return Outcome{};
      });
}

}  // namespace zr_desktop::screens::dashboard
