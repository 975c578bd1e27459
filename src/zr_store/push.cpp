#include "zr_store/push.h"

#include <algorithm>
#include <utility>

#include "zr_api/procedures.h"
#include "zr_base/log.h"
#include "zr_base/random.h"
#include "zr_store/outbox.h"

namespace zr_store::push {
namespace {

using outbox::OutboxRow;

constexpr std::size_t most_operations = 50;
/// Passes in a row in which the server fails to tell whether it holds an order, before the order is given back.
constexpr std::int64_t most_failed_look_ups = 3;

Stored<> record_verdict(const Store& store, const OutboxRow& row, const zr_api::PushResult& result,
                        PushSummary& summary) {
  const bool visible = !outbox::is_draft_operation(row.operation);
  const auto refusal = result.is_rejected()
                           ? std::optional(result.reason_code.value_or(result.reason.value_or(result.status)))
                           : std::nullopt;
  if (!ZR_TRY(store.run(outbox::mark_as_pushed, row, refusal)) || !visible) return {};
  if (refusal) {
    summary.refused.push_back({row.id, row.operation, row.order_id, result.reason_code, result.reason});
  } else {
    ++summary.sent;
  }
  return {};
}

/// Only the first result for each entry counts, and none for an entry that was not sent.
Stored<> record_verdicts(const Store& store, std::vector<OutboxRow> unanswered, const zr_api::PushAnswer& answer,
                         PushSummary& summary) {
  for (const auto& result : answer.results) {
    const auto row = std::ranges::find(unanswered, result.local_id, &OutboxRow::id);
    if (row == unanswered.end()) continue;
    ZR_TRY(record_verdict(store, *row, result, summary));
    unanswered.erase(row);
  }
  return {};
}

zr_api::Answer<zr_api::PushAnswer> send(const zr_api::ApiClient& api, const std::vector<OutboxRow>& rows) {
  std::vector<zr_api::PushOperation> operations;
  for (const auto& row : rows) operations.push_back({row.id, row.operation, row.payload, row.created_at});
  return zr_api::orders_sync_push(api, operations);
}

/// The server failing as it does for this entry alone says that the entry is at fault: it is marked failed, as if
/// refused, so that it no longer holds back every later one.
Stored<> mark_poisoned(const Store& store, const OutboxRow& row, const zr_api::ApiError& error, PushSummary& summary) {
  if (!ZR_TRY(store.run(outbox::mark_as_pushed, row, error.text))) return {};
  if (!outbox::is_draft_operation(row.operation))
    summary.refused.push_back({row.id, row.operation, row.order_id, "server_error", error.text});
  return {};
}

/// After a push that failed as a whole for a reason other than the server being away or the sign-in refused.
/// When every entry of a batch of several fails alone too, the fault is the server's and not an entry's: all of them
/// stay pending, as after any failed push, to go once the server is mended.
Stored<> push_one_by_one(const zr_api::ApiClient& api, const Store& store, const std::vector<OutboxRow>& batch,
                         PushSummary& summary) {
  std::vector<std::pair<const OutboxRow*, zr_api::ApiError>> failed_alone;
  for (const auto& row : batch) {
    auto answer = send(api, {row});
    if (answer) {
      ZR_TRY(record_verdicts(store, {row}, *answer, summary));
    } else if (answer.error().error_class == zr_api::ApiErrorClass::Other) {
      failed_alone.emplace_back(&row, std::move(answer.error()));
    } else {
      return zr_base::fail(StoreError::api(answer.error()));
    }
  }
  if (batch.size() > 1 && failed_alone.size() == batch.size())
    return zr_base::fail(StoreError::api(failed_alone.front().second));
  for (const auto& [row, error] : failed_alone) ZR_TRY(mark_poisoned(store, *row, error, summary));
  return {};
}

/// Whether the entry may go now. Asked of an order that an earlier run may have sent: the server would take it for a
/// repeat, answer as if it took it, and keep what it had. An order that it holds is set aside, its draft kept anew.
Stored<bool> may_go(const zr_api::ApiClient& api, const Store& store, const OutboxRow& row, PushSummary& summary) {
  if (!row.may_be_at_server) return true;
  // A correction goes under an id of its own: the refused order that it replaces tells whether one was taken.
  const bool correction = row.order_id && *row.order_id != row.id;
  const auto held = correction ? zr_api::holds_correction(api, *row.order_id)
                               : zr_api::holds_order(api, row.order_id.value_or(row.id));
  // An answer that could not be read tells no more than the server's error: both count as a look-up that failed.
  using enum zr_api::ApiErrorClass;
  if (!held && held.error().error_class != Other && held.error().error_class != Unreadable)
    return zr_base::fail(StoreError::api(held.error()));
  if (!held) {
    // It waits a few passes for the server to tell. Then it cannot wait unseen for ever: its draft comes back under
    // its own id, the only one that the server knows a repeat by, marked as an order that the server may hold, so
    // that confirming it asks the server first and it never goes twice.
    const auto& error = held.error().text;
    zr_base::log::warn("zr_store::push", "an order that the server may hold was not looked up",
                       {{"id", row.id}, {"error", error}});
    if (ZR_TRY(store.run(outbox::note_failed_look_up, row.id, error)) < most_failed_look_ups) return false;
    ZR_TRY(store.run(outbox::set_aside, row.id, std::nullopt, error));
    if (!outbox::is_draft_operation(row.operation))
      summary.refused.push_back({row.id, row.operation, row.order_id, std::string(not_looked_up), error});
    return false;
  }
  if (*held) {
    ZR_TRY(store.run(outbox::set_aside, row.id, std::optional(zr_base::new_uuid()), std::string("already_received")));
    if (!outbox::is_draft_operation(row.operation)) ++summary.held;
    return false;
  }
  // Whatever comes of sending it, what the server holds under this id from now on is this entry.
  ZR_TRY(store.run(outbox::mark_not_at_server, row.id));
  return true;
}

Stored<std::vector<OutboxRow>> those_that_may_go(const zr_api::ApiClient& api, const Store& store,
                                                 std::vector<OutboxRow> batch, PushSummary& summary) {
  std::vector<OutboxRow> going;
  for (auto& row : batch)
    if (ZR_TRY(may_go(api, store, row, summary))) going.push_back(std::move(row));
  return going;
}

/// Before any verdict came. What was set aside is told all the same.
Stored<PushSummary> stopped(PushSummary summary, StoreError error) {
  if (summary.held == 0 && summary.refused.empty()) return zr_base::fail(std::move(error));
  summary.pushed = 0;
  summary.interrupted = std::move(error);
  return summary;
}

}  // namespace

Stored<PushSummary> push_outbox(const zr_api::ApiClient& api, const Store& store) {
  PushSummary summary;
  auto batch = ZR_TRY(store.run(outbox::pending));
  batch.resize(std::min(batch.size(), most_operations));
  auto going = those_that_may_go(api, store, std::move(batch), summary);
  if (!going) return stopped(std::move(summary), going.error());
  batch = std::move(*going);
  if (batch.empty()) return summary;
  summary.pushed = static_cast<std::uint64_t>(
      std::ranges::count_if(batch, [](const OutboxRow& row) { return !outbox::is_draft_operation(row.operation); }));

  const auto answer = send(api, batch);
  // An answer that was not read says nothing of what the server did with the batch: it stays pending, as after one
  // that broke off, rather than being tried entry by entry and refused.
  if (!answer && answer.error().error_class != zr_api::ApiErrorClass::Other)
    return stopped(std::move(summary), StoreError::api(answer.error()));
  const auto recorded =
      answer ? record_verdicts(store, std::move(batch), *answer, summary) : push_one_by_one(api, store, batch, summary);
  if (!recorded) summary.interrupted = recorded.error();
  return summary;
}

}  // namespace zr_store::push
