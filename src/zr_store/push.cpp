#include "zr_store/push.h"

#include <algorithm>
#include <utility>

#include "zr_api/procedures.h"
#include "zr_store/outbox.h"

namespace zr_store::push {
namespace {

using outbox::OutboxRow;

constexpr std::size_t most_operations = 50;

Stored<> record_verdict(const Store& store, const OutboxRow& row, const zr_api::PushResult& result,
                        PushSummary& summary) {
  const bool visible = !outbox::is_draft_operation(row.operation);
  if (result.is_rejected()) {
    ZR_TRY(store.run(outbox::mark_failed, row.id, result.reason_code.value_or(result.reason.value_or(result.status))));
    if (visible) summary.refused.push_back({row.id, row.operation, row.order_id, result.reason_code, result.reason});
  } else {
    ZR_TRY(store.run(outbox::mark_synced, row.id));
    if (visible) ++summary.sent;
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
  ZR_TRY(store.run(outbox::mark_failed, row.id, error.text));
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

}  // namespace

Stored<PushSummary> push_outbox(const zr_api::ApiClient& api, const Store& store) {
  PushSummary summary;
  auto batch = ZR_TRY(store.run(outbox::pending));
  if (batch.empty()) return summary;
  batch.resize(std::min(batch.size(), most_operations));
  summary.pushed = static_cast<std::uint64_t>(
      std::ranges::count_if(batch, [](const OutboxRow& row) { return !outbox::is_draft_operation(row.operation); }));

  const auto answer = send(api, batch);
  if (!answer && answer.error().error_class != zr_api::ApiErrorClass::Other)
    return zr_base::fail(StoreError::api(answer.error()));
  const auto recorded =
      answer ? record_verdicts(store, std::move(batch), *answer, summary) : push_one_by_one(api, store, batch, summary);
  if (!recorded) summary.interrupted = recorded.error();
  return summary;
}

}  // namespace zr_store::push
