#include "zr_offline/sync.h"

#include <algorithm>

#include "zr_base/log.h"
#include "zr_offline/drafts/sharing.h"
#include "zr_offline/store.h"
#include "zr_offline/user_store.h"
#include "zr_platform/memory.h"
#include "zr_store/lock_order.h"
#include "zr_store/outbox.h"
#include "zr_store/pull.h"
#include "zr_store/push.h"

namespace zr_offline {
namespace {

using zr_api::ApiErrorClass;
using zr_store::pull::PullReport;

constexpr std::chrono::seconds longest_wait_for_drafts(10);
/// How long an entry that the server took stays in the outbox, so that the store does not grow for ever.
constexpr std::chrono::seconds synced_entries_kept = std::chrono::days(30);

void take_push_failure(const zr_store::StoreError& error, SyncReport& report) {
  report.offline = error.is_unavailable();
  report.unauthorized = error.error_class == ApiErrorClass::Unauthorized;
  report.unreadable |= error.is_unreadable();
  if (error.error_class == ApiErrorClass::Other || error.error_class == ApiErrorClass::Unreadable)
    zr_base::log::warn("zr_desktop::offline", "the outbox did not go", {{"error", error.text}});
}

void push(const Backend& backend, SyncReport& report) {
  const auto summary = zr_store::push::push_outbox(backend.api, backend.store->database);
  if (!summary) return take_push_failure(summary.error(), report);
  report.sent = summary->sent;
  report.held = summary->held;
  for (const auto& refused : summary->refused) {
    Refusal refusal{refused.operation, refused.reason_code, refused.reason};
    if (std::ranges::count(report.refusals, refusal) == 0) report.refusals.push_back(std::move(refusal));
  }
  if (summary->interrupted) take_push_failure(*summary->interrupted, report);
}

void forget_old_entries(const Backend& backend) {
  const auto forgotten = backend.store->database.run(zr_store::outbox::forget_synced_before,
                                                     zr_store::unix_now() - synced_entries_kept.count());
  if (!forgotten)
    zr_base::log::warn("zr_desktop::offline", "the outbox kept its old entries", {{"error", forgotten.error().text}});
}

void pull(const Backend& backend, SyncReport& report) {
  const std::string resources[] = {"price-tables", "payment-types", "customers", "products", "prices", "inventory"};
  const auto reports = zr_store::pull::pull_all(resources, backend.api, backend.store->database).reports;
  report.offline = std::ranges::all_of(reports, &PullReport::unavailable);
  report.unauthorized = std::ranges::any_of(reports, &PullReport::unauthorized);
  report.unreadable |= std::ranges::any_of(reports, &PullReport::unreadable);
  // The answers of a first pull, parsed, take some hundreds of megabytes for a moment; nothing else frees as much.
  zr_platform::give_back_freed_memory();
}

}  // namespace

bool Refusal::is_unknown() const { return reason_code == zr_store::push::not_looked_up; }

SyncReport sync_pass(const Backend& backend) {
  SyncReport report;
  if (!backend.store) return report;
  const zr_store::RankedLock only_pass(backend.store->sync_pass, zr_store::LockRank::SyncPass);
  // After the check of the whole store: a store found damaged is replaced by a new one, which a pull begun in the
  // old one would leave with cursors past what it holds.
  const auto writing = backend.store->database.writing();
  backend.store->draft_queued = false;
  // Until the store takes writes again: the shell tries it, and what waits then goes once.
  if (auto refusal = write_refusal_as_open(backend)) {
    report.unwritable = std::move(refusal);
    report.pending = pending_count(backend);
    return report;
  }
  // Draft operations reach the outbox with the kept values.
  const bool drafts_written = backend.store->kept && backend.store->kept->flush(longest_wait_for_drafts);
  const auto goes_on = [&] { return !report.offline && !report.unauthorized; };

  push(backend, report);
  if (drafts_written) report.drafts_changed += zr_offline::drafts::restore_refused_orders(backend);
  if (goes_on()) pull(backend, report);
  if (goes_on()) report.drafts_changed += zr_offline::drafts::sync_drafts(backend);
  forget_old_entries(backend);
  report.pending = pending_count(backend);
  return report;
}

void hold_searched(const Backend& backend, std::stop_token stop) {
  if (!backend.store) return;
  // As the pass's writes: a store found damaged meanwhile is replaced before, not while, this reads it.
  const auto writing = backend.store->database.writing();
  // Each failure is logged by the store, and leaves the searches to its statements.
  std::ignore = backend.store->database.hold_searched(stop);
  // The making reads whole tables on a connection of its own, and frees far more than is held.
  zr_platform::give_back_freed_memory();
}

bool is_draft_queued(const Backend& backend) { return backend.store && backend.store->draft_queued; }

}  // namespace zr_offline
