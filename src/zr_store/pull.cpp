#include "zr_store/pull.h"

#include <algorithm>
#include <future>

#include "zr_api/procedures.h"
#include "zr_base/log.h"
#include "zr_store/mirror.h"
#include "zr_store/sync_state.h"

namespace zr_store::pull {
namespace {

using sync_state::SyncState;
using zr_api::ApiClient;
using zr_api::PullAnswer;
using zr_api::PullDelta;

constexpr std::size_t most_requests_in_flight = 4;

Stored<PullAnswer> pull_resource(const ApiClient& api, const std::string& resource,
                                 const std::optional<std::string>& cursor) {
  try {
    return zr_api::orders_sync_pull(api, {{resource}, cursor}).map_error(StoreError::api);
  } catch (const std::exception& fault) {
    return zr_base::fail(StoreError::task(fault.what()));
  }
}

/// One transaction, so that the table is never seen empty, nor with rows that its cursor does not account for.
Stored<> apply_pulled(Connection& connection, const PullTable& table, const std::optional<PullDelta>& delta,
                      bool from_empty) {
  auto applied = connection.transaction([&]() -> Stored<> {
    if (from_empty) ZR_TRY(clear_table(connection, table));
    if (!delta) return {};
    const auto count = ZR_TRY(apply_delta(connection, table, delta->records, delta->deleted));
    return sync_state::record_success(connection, delta->resource, delta->cursor, count, delta->scope);
  });
  if (from_empty) connection.release_memory();
  return applied;
}

Stored<PullReport> take_answer(const ApiClient& api, const Store& store, const std::string& resource,
                               const SyncState& state, PullAnswer answer) {
  const auto table = ZR_TRY(table_for(resource));
  auto delta = take_delta(std::move(answer), resource);
  if (!delta) return PullReport{resource};

  const bool starts_over = state.scope != delta->scope;
  if (starts_over && state.cursor) {
    auto whole = ZR_TRY(pull_resource(api, resource, std::nullopt));
    delta = take_delta(std::move(whole), resource);
  }
  ZR_TRY(store.run(apply_pulled, table, delta, starts_over));
  return PullReport{.resource = resource,
                    .received = delta ? delta->records.size() : 0,
                    .removed = std::max<std::uint64_t>(delta ? delta->deleted.size() : 0, starts_over)};
}

PullReport report_failure(const Store& store, const std::string& resource, const StoreError& error) {
  zr_base::log::warn("zr_store::pull", "a pull failed", {{"error", error.text}, {"resource", resource}});
  std::ignore = store.run(sync_state::record_failure, resource);
  return {resource, error};
}

}  // namespace

std::optional<PullDelta> take_delta(PullAnswer answer, std::string_view resource) {
  const auto delta = std::ranges::find(answer.deltas, resource, &PullDelta::resource);
  return delta == answer.deltas.end() ? std::nullopt : std::optional(std::move(*delta));
}

PullSummary pull_all(std::span<const std::string> resources, const ApiClient& api, const Store& store) {
  std::vector<SyncState> states;
  for (const auto& resource : resources) states.push_back(store.run(sync_state::read, resource).value_or(SyncState{}));
  // Without a cursor the answer is a whole table, and one of those in memory is enough.
  const bool only_changes =
      std::ranges::all_of(states, [](const SyncState& state) { return state.cursor.has_value(); });
  const std::size_t window = only_changes ? most_requests_in_flight : 1;
  const auto launch = only_changes ? std::launch::async | std::launch::deferred : std::launch::deferred;

  PullSummary summary;
  std::vector<std::future<Stored<PullAnswer>>> requests;
  for (std::size_t index = 0; index < resources.size(); ++index) {
    for (auto next = requests.size(); next < std::min(resources.size(), index + window); ++next)
      requests.push_back(std::async(launch, pull_resource, api, resources[next], states[next].cursor));

    const auto& resource = resources[index];
    const auto report = requests[index].get().and_then([&](PullAnswer&& answer) {
      summary.server_time = answer.server_time;
      return take_answer(api, store, resource, states[index], std::move(answer));
    });
    summary.reports.push_back(report ? *report : report_failure(store, resource, report.error()));
  }
  return summary;
}

}  // namespace zr_store::pull
