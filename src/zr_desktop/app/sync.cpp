#include "zr_base/text.h"
#include "zr_desktop/app/shell.h"
#include "zr_desktop/perf.h"

namespace zr_desktop::app {
namespace {

std::string reason_of(const zr_offline::Refusal& refusal, const Translations& t) {
  const std::string key =
      (refusal.operation == "create_customer" ? "customerProposals.refusal." : "orders.rejection.") +
      refusal.reason_code.value_or("");
  return refusal.reason_code && t.has(key) ? t(key) : refusal.reason.value_or("");
}

/// The first refusal of the pass, in the one sentence that tells a refusal: the others stand in the orders list.
std::string refusal_text(const zr_offline::SyncReport& report, const Translations& t) {
  const auto first = std::ranges::find_if_not(report.refusals, &zr_offline::Refusal::is_unknown);
  return t("desktop.offline.refused", {{"reason", first != report.refusals.end() ? reason_of(*first, t) : ""}});
}

/// Only one toast is shown. A refusal, or an order that the server holds as it was first sent or may hold, matters
/// more than what was sent, and each is told.
AppTask tell_report(App& app, const zr_offline::SyncReport& report) {
  std::vector<std::string> untaken;
  if (!std::ranges::all_of(report.refusals, &zr_offline::Refusal::is_unknown))
    untaken.push_back(refusal_text(report, app.t));
  if (std::ranges::any_of(report.refusals, &zr_offline::Refusal::is_unknown))
    untaken.push_back(app.t("orders.recovery.notLookedUp"));
  if (report.held > 0) untaken.push_back(app.t("orders.recovery.alreadyReceived"));
  if (report.unreadable) untaken.push_back(app.t("desktop.unreadable"));
  if (!untaken.empty())
    return show_toast(app, zr_base::text::join(untaken, " "), !report.refusals.empty() || report.unreadable);
  return report.sent > 0 ? show_toast(app, app.t.plural("desktop.offline.sent", static_cast<std::int64_t>(report.sent)))
                         : AppTask{};
}

/// While the server answers other calls but fails the push (a gateway that fails only it, say), every answered call
/// would start a pass that fails again. The timers still start passes meanwhile.
constexpr std::chrono::seconds answers_rest_after_undelivered_pass(30);

/// An answer after a pass that delivered nothing may be the server's return, and starts a pass at once. When that
/// pass delivers nothing either, answers are no sign of the push coming back, and rest for a while. A pass that
/// delivers ends the rest.
void note_delivery(OfflineState& state, const zr_offline::SyncReport& report) {
  const bool undelivered = (state.unreachable || state.pending > 0) && report.sent == 0;
  if (!undelivered)
    state.answers_start_none_until.reset();
  else if (state.started_by_answer && state.last_pass_undelivered)
    state.answers_start_none_until = zr_gui::now() + answers_rest_after_undelivered_pass;
  state.last_pass_undelivered = undelivered;
  state.started_by_answer = false;
}

/// Once the pass is told: what the searches hold of the store as the pass left it, which they answer without until
/// then.
AppTask hold_searched_in_background(const Backend& backend) {
  return zr_gui::in_background([backend](std::stop_token stop) { zr_offline::hold_searched(backend, stop); });
}

}  // namespace

AppTask start_sync_pass(App& app) {
  SignedIn& window = *app.signed_in;
  if (!window.backend.store || window.offline.pass.pending()) return {};
  window.offline.queued_meanwhile = false;
  const Token token = window.offline.pass.start();
  return AppTask::work(
      [backend = window.backend, token](std::stop_token stop) {
        return PassDone{token, zr_offline::sync_pass({backend.api.until(stop), backend.store})};
      },
      [token] {
        return PassDone{token, {}};
      });
}

AppTask finish_sync_pass(App& app, PassDone done) {
  SignedIn& window = *app.signed_in;
  OfflineState& state = window.offline;
  if (!state.pass.finish(done.token)) return {};
  // The first pass after a sign-in on a new store is its first pull: its memory is measured up to here.
  perf::mark_once("first_pass");
  state.answered_by_then = window.backend.api.transport()->answered();
  state.unreachable = done.report.offline;
  state.pending = done.report.pending.value_or(state.pending);
  note_delivery(state, done.report);
  if (done.report.unwritable) store_refused_meanwhile(app, *done.report.unwritable);

  // Over the sign-in screen, what the pass did would speak of a session that is over: the sign-out says it all.
  if (done.report.unauthorized) return sign_out(app, true);
  AppTask tasks = tell_report(app, done.report) + hold_searched_in_background(window.backend);
  if (state.queued_meanwhile) tasks += start_sync_pass(app);
  return std::move(tasks) + follow(app, sections::after_sync(*window.sections, done.report, app.env()));
}

AppTask sync_when_answered(App& app) {
  if (!app.signed_in) return {};
  SignedIn& window = *app.signed_in;
  OfflineState& state = window.offline;
  const bool waits = state.unreachable || state.pending > 0;
  if (!waits || window.backend.api.transport()->answered() == state.answered_by_then) return {};
  if (state.answers_start_none_until && zr_gui::now() < *state.answers_start_none_until) return {};
  if (state.pass.pending()) return {};
  AppTask pass = start_sync_pass(app);
  state.started_by_answer = state.pass.pending();
  return pass;
}

AppTask offline_queued(App& app) {
  OfflineState& state = app.signed_in->offline;
  ++state.pending;
  state.unreachable = state.queued_meanwhile = true;
  AppTask toast = show_toast(app, app.t("desktop.offline.queued"));
  return std::move(toast) + follow(app, sections::after_queued(*app.signed_in->sections, app.env()));
}

}  // namespace zr_desktop::app
