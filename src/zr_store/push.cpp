#include "zr_store/push.h"

#include <algorithm>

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

}  // namespace

Stored<PushSummary> push_outbox(const zr_api::ApiClient& api, const Store& store) {
  PushSummary summary;
  auto batch = ZR_TRY(store.run(outbox::pending));
  if (batch.empty()) return summary;
  batch.resize(std::min(batch.size(), most_operations));

  std::vector<zr_api::PushOperation> operations;
  for (const auto& row : batch) {
    operations.push_back({row.id, row.operation, row.payload, row.created_at});
    if (!outbox::is_draft_operation(row.operation)) ++summary.pushed;
  }
  const auto answer = ZR_TRY(zr_api::orders_sync_push(api, operations).map_error(StoreError::api));
  if (const auto recorded = record_verdicts(store, std::move(batch), answer, summary); !recorded)
    summary.interrupted = recorded.error();
  return summary;
}

}  // namespace zr_store::push
