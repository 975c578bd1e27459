#include "zr_store/pull.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_api/procedures.h"
#include "zr_base/json.h"
#include "zr_base/log.h"
#include "zr_base/memory_claim.h"
#include "zr_platform/memory.h"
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

/// Rows written at once while an answer arrives: the store is held for some milliseconds at a time.
constexpr std::size_t slice_rows = 5000;

/// Beside the store, with a number that no other pull of this process has used.
std::filesystem::path staged_file(const std::filesystem::path& store) {
  static std::atomic<std::int64_t> last{
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count()};
  auto file = store;
  file += fmt::format("-{}{}", staged_file_mark, ++last);
  return file;
}

/// The work's result, or what it threw as a failure of the store.
template <class Work>
auto failure_if_thrown(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const std::exception& fault) {
    return zr_base::fail(StoreError::task(fault.what()));
  }
}

/// Runs the work given to it, in its order, on one thread of its own that lives as long as it does. Each thread's heap
/// keeps what it freed for itself: work that allocates and frees much, each on a thread of its own, would leave its
/// memory behind in a heap of each, beside what the next one takes.
class Worker {
 public:
  Worker() : thread_([this] { run(); }) {}

  /// Once all the work given is done.
  ~Worker() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    woken_.notify_one();
    thread_.join();
  }

  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  template <class Work>
  auto give(Work work) -> std::future<decltype(work())> {
    auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
    auto done = task->get_future();
    {
      const std::lock_guard lock(mutex_);
      tasks_.emplace_back([task] { (*task)(); });
    }
    woken_.notify_one();
    return done;
  }

 private:
  void run() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        woken_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable woken_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

/// A resource's answer, kept in the store as it arrives: a whole table, or a delta of any size, is never held in
/// memory. The table itself changes in one transaction once the answer is whole, so that a pull that fails or is cut
/// off leaves it as it was.
class Streamed {
 public:
  /// `definition`: the table's in the store, for a table that the answer replaces whole (`Staged::shape_as`).
  /// `keeper`: where the slices are kept, one after the other, if not each on a thread of its own.
  Streamed(const Store& store, const PullTable& table, const std::string& resource, const SyncState& state,
           bool starts_over, std::vector<std::string> definition = {}, Worker* keeper = nullptr)
      : keeper_(keeper),
        store_(store),
        table_(table),
        resource_(resource),
        state_(state),
        starts_over_(starts_over),
        definition_(std::move(definition)),
        staged_(table_, staged_file(store.path()), unix_now()) {}

  /// On its own, not inside the transaction that writes the table: there, dropping would keep what it overwrites in
  /// memory until it ended, to be able to undo itself.
  ~Streamed() {
    if (keeping_.valid()) keeping_.wait();
    if (staged_.opened())
      std::ignore = store_.run([&](Connection& connection) { return staged_.drop(&connection); });
    else
      std::ignore = failure_if_thrown([&] { return staged_.drop(nullptr); });
  }

  Streamed(const Streamed&) = delete;
  Streamed& operator=(const Streamed&) = delete;

  struct Outcome {
    PullReport report;
    /// The envelope changes records that were kept as they came: the answer must be taken whole.
    bool taken_whole = false;
    /// The scope changed, and the table is asked for again whole.
    bool asks_again = false;
  };

  /// Asks for the resource and keeps its records as they arrive, holding the store only while it writes a slice. On
  /// any thread.
  Stored<> receive(const ApiClient& api) {
    auto answer = zr_api::orders_sync_pull_streamed(
        api, {{resource_}, starts_over_ ? std::nullopt : state_.cursor},
        [&](std::size_t place, const zr_base::Json& delta, zr_base::Json value, zr_api::PulledPart part) {
          return part == zr_api::PulledPart::Record ? take(place, delta, value) : take_removed(place, delta, value);
        },
        records_annotated_);
    if (keeping_.valid() && !failure_) std::ignore = kept();
    if (failure_ || !answer) {
      // Given back at once: the other requests of the pull go on being read beside this one until it is written.
      removed_.clear();
      held_.clear();
      held_claim_.hold(0);
    }
    if (failure_) return zr_base::fail(*failure_);
    if (!answer) return zr_base::fail(StoreError::api(answer.error()));
    answer_ = std::move(*answer);
    if (!starts_over_) server_time_ = answer_->server_time;
    // While the tables before it are written; `finish` waits for it.
    if (keeper_) keeping_ = keeper_->give([this] { return failure_if_thrown([&] { return staged_.close(); }); });
    return {};
  }

  /// Of a first answer, not of a table asked for again. Kept apart from the answer, which `finish` takes on the thread
  /// that writes the tables while this is read.
  const std::optional<std::string>& server_time() const { return server_time_; }

  /// Writes what was received into the table.
  Stored<Outcome> finish() {
    if (records_annotated_) return Outcome{.taken_whole = true};
    if (keeping_.valid()) ZR_TRY(keeping_.get());
    return store_.run([&](Connection& connection) -> Stored<Outcome> {
      std::optional<Outcome> outcome;
      ZR_TRY(staged_.open_to(connection));
      // The pages that a whole table writes fill the cache to its limit, and are not read again soon: a smaller one
      // holds the peak of a large table down, and costs it little. Changes to a table kept are written where their
      // rows lie.
      const bool whole = starts_over_ || !state_.cursor;
      ZR_TRY(connection.batch(fmt::format("PRAGMA cache_size = -{}", whole ? pull_cache_kib : delta_cache_kib)));
      // What is made beside the records while they are written must not be locked by this transaction; the store's
      // other connections only read, so none writes between its first read and its first write.
      const auto written = connection.transaction(
          [&]() -> Stored<> {
            outcome = ZR_TRY(finish(connection, std::move(*answer_)));
            return {};
          },
          staged_.makes_beside() ? Connection::Begin::Deferred : Connection::Begin::Immediate);
      std::ignore = connection.batch(fmt::format("PRAGMA cache_size = -{}", cache_kib));
      ZR_TRY(written);
      ZR_TRY(staged_.drop(&connection));
      connection.release_memory();
      return std::move(*outcome);
    });
  }

 private:
  /// What becomes of the records of one place in the answer: left out when they are not this resource's, or are
  /// changes to a scope that is asked for again whole; held until the place names its resource and scope.
  enum class Handling { LeftOut, StreamedToTable, HeldInMemory };

  bool replaces_table(const zr_base::Json& delta) const {
    return starts_over_ || state_.scope != delta["scope"].get_ref<const std::string&>();
  }

  Handling handling_for(std::size_t place, const zr_base::Json& delta) {
    const bool names_itself = delta.contains("resource") && delta["resource"].is_string() && delta.contains("scope") &&
                              delta["scope"].is_string();
    if (!names_itself) return Handling::HeldInMemory;
    if (delta["resource"] != resource_ || (claimed_ && *claimed_ != place)) return Handling::LeftOut;
    claimed_ = place;
    if (!replaces_table(delta)) return Handling::StreamedToTable;
    // A changed scope with a cursor is asked for again whole; these changes are not written.
    if (state_.cursor && !starts_over_) return Handling::LeftOut;
    replaces_ = true;
    if (!definition_.empty()) staged_.shape_as(definition_);
    return Handling::StreamedToTable;
  }

  /// Of the place that the next value comes from.
  Handling handling_of(std::size_t place, const zr_base::Json& delta) {
    if (place != place_) {
      place_ = place;
      handling_ = handling_for(place, delta);
      if (handling_ == Handling::StreamedToTable) streamed_place_ = place;
    }
    return handling_;
  }

  zr_base::Result<> take(std::size_t place, const zr_base::Json& delta, zr_base::Json& record) {
    if (handling_of(place, delta) == Handling::LeftOut) return {};
    if (handling_ == Handling::HeldInMemory) {
      // As much as an answer held whole may take, from what all answers share.
      held_memory_ += zr_base::json_memory(record);
      if (held_memory_ > zr_base::most_json_memory)
        return failed(StoreError::api(
            zr_api::ApiError::refused(200, fmt::format("the records before their table's name take more than {} MB",
                                                       zr_base::most_json_memory >> 20))));
      if (!held_claim_.hold(held_memory_))
        return failed(StoreError::api(zr_api::ApiError::crowded(
            200, fmt::format("what is read from outside takes more than {} MB", zr_base::most_outside_memory >> 20))));
      held_[place].emplace_back(std::move(record));
      return {};
    }
    staged_.add(record);
    ++streamed_;
    return staged_.waiting() >= slice_rows ? keep_slice() : zr_base::Result<>();
  }

  /// The removed ids of the delta that it takes, held apart from the answer's tree, from what all answers share: those
  /// of a whole table of ten times the largest catalogue, a million ids of two dozen characters, have room.
  zr_base::Result<> take_removed(std::size_t place, const zr_base::Json& delta, zr_base::Json& id) {
    if (handling_of(place, delta) == Handling::LeftOut) return {};
    if (!id.is_string())
      return failed(StoreError::api(zr_api::ApiError::decode("orders.syncPull", "a removed id is not a text")));
    switch (removed_[place].add(id.get_ref<const std::string&>(), zr_base::most_json_memory)) {
      case RemovedIds::Added::Kept: return {};
      case RemovedIds::Added::TooMany:
        return failed(StoreError::api(zr_api::ApiError::refused(
            200, fmt::format("the removed ids take more than {} MB", zr_base::most_json_memory >> 20))));
      case RemovedIds::Added::Crowded: break;
    }
    return failed(StoreError::api(zr_api::ApiError::crowded(
        200, fmt::format("what is read from outside takes more than {} MB", zr_base::most_outside_memory >> 20))));
  }

  /// Holds the store only for the writing of one slice, which goes on while the next arrives.
  zr_base::Result<> keep_slice() {
    if (keeping_.valid()) ZR_TRY(kept());
    // The store gives a task that throws as a failure.
    const bool gives_back = ++slices_given_ % slices_between_give_backs == 0;
    keeping_ = later([this, gives_back, slice = staged_.take_waiting()]() mutable {
      auto kept = failure_if_thrown([&] { return staged_.keep(slice); });
      // What receiving and keeping the slices freed goes back every few slices: the heaps of the threads that
      // receive, keep and write would otherwise hold it beside what the next slices take, a third again of the peak
      // of a large pull. Each giving back walks those heaps, which after every slice made a large pull slower by
      // a twentieth.
      slice = {};
      if (gives_back) zr_platform::give_back_freed_memory();
      return kept;
    });
    return {};
  }

  template <class Work>
  std::future<Stored<>> later(Work work) {
    return keeper_ ? keeper_->give(std::move(work)) : std::async(std::launch::async, std::move(work));
  }

  /// Waits for the slice being kept.
  zr_base::Result<> kept() {
    const auto slice = keeping_.get();
    return slice ? zr_base::Result<>() : failed(slice.error());
  }

  zr_base::Result<> failed(StoreError error) {
    failure_ = std::move(error);
    return zr_base::fail(failure_->text);
  }

  Stored<Outcome> finish(Connection& connection, PullAnswer answer) {
    Outcome outcome{{resource_}};
    const auto found = std::ranges::find(answer.deltas, resource_, &zr_api::PullDelta::resource);
    if (found == answer.deltas.end()) {
      // A table that starts over stays empty until an answer brings it.
      if (starts_over_) {
        ZR_TRY(clear_table(connection, table_));
        outcome.report.removed = 1;
      }
      return outcome;
    }
    auto delta = std::move(*found);
    const auto place = static_cast<std::size_t>(found - answer.deltas.begin());
    // The records and removed ids taken as they came are apart from the answer's tree; those of a delta of which
    // nothing was taken are still in it, and are written from there, so that its cursor is never kept without them.
    const bool taken = streamed_place_ == place || held_.contains(place) || removed_.contains(place);
    const auto& removed = removed_[place];
    if (!replaces_ && (starts_over_ || state_.scope != delta.scope)) {
      if (state_.cursor && !starts_over_) {
        outcome.asks_again = true;
        return outcome;
      }
      replaces_ = true;
    }
    const bool streamed = streamed_place_ == place;
    const auto held = held_.find(place);
    const bool brings_nothing =
        !replaces_ &&
        (taken ? removed.empty() && (streamed ? streamed_ == 0 : held == held_.end() || held->second.empty())
               : delta.records.empty() && delta.deleted.empty());
    if (brings_nothing) {
      // The table is as the last pull left it: counting its rows again would read all of it, at every pass.
      auto count = ZR_TRY(sync_state::recorded_count(connection, resource_));
      if (!count) count = ZR_TRY(count_rows(connection, table_));
      ZR_TRY(sync_state::record_success(connection, resource_, delta.cursor, *count, delta.scope));
      return outcome;
    }
    const bool ordered = replaces_ && streamed && staged_.comes_ordered();
    std::optional<std::uint64_t> count;
    const auto write = [&]() -> Stored<> {
      if (replaces_) ZR_TRY(clear_table(connection, table_));
      if (streamed) {
        // As a delta is applied: removed before as well as after, as a record made anew under another id brings the
        // code of the one it replaces.
        ZR_TRY(remove_records(connection, table_, removed));
        ZR_TRY(staged_.write(connection));
        const auto written = ZR_TRY(connection.integer("select total_changes()"));
        ZR_TRY(remove_records(connection, table_, removed));
        // What was made beside the records came from all of them, those that the answer also removes included.
        if (staged_.makes_beside() && ZR_TRY(connection.integer("select total_changes()")) != written)
          return remake_prices_in_order(connection);
        return {};
      }
      if (taken) delta.records = held == held_.end() ? std::vector<zr_base::FreeJson>() : std::move(held->second);
      streamed_ = delta.records.size();
      count = ZR_TRY(taken ? apply_received_delta(connection, table_, delta.records, removed)
                           : apply_delta(connection, table_, delta.records, delta.deleted));
      return {};
    };
    const auto records = streamed ? streamed_
                         : taken  ? (held == held_.end() ? 0 : held->second.size())
                                  : delta.records.size();
    const auto changes = records + (taken ? removed.size() : delta.deleted.size());
    ZR_TRY(replaces_ ? replace_whole(connection, table_, write, ordered)
                     : write_delta(connection, table_, changes, write));
    if (!count) count = ZR_TRY(count_rows(connection, table_));
    ZR_TRY(sync_state::record_success(connection, resource_, delta.cursor, *count, delta.scope));
    outcome.report.received = streamed_;
    outcome.report.removed = std::max<std::uint64_t>(taken ? removed.size() : delta.deleted.size(), replaces_);
    return outcome;
  }

  Worker* const keeper_;
  const Store& store_;
  const PullTable table_;
  const std::string& resource_;
  const SyncState& state_;
  const bool starts_over_;
  const std::vector<std::string> definition_;
  std::optional<std::size_t> place_;
  std::optional<std::size_t> claimed_;
  /// The delta whose records went to `staged_`.
  std::optional<std::size_t> streamed_place_;
  Handling handling_ = Handling::HeldInMemory;
  bool replaces_ = false;
  Staged staged_;
  std::map<std::size_t, std::vector<zr_base::FreeJson>> held_;
  std::uint64_t held_memory_ = 0;
  zr_base::MemoryClaim held_claim_;
  std::map<std::size_t, RemovedIds> removed_;
  std::uint64_t streamed_ = 0;
  bool records_annotated_ = false;
  std::optional<PullAnswer> answer_;
  std::optional<std::string> server_time_;
  std::optional<StoreError> failure_;
  std::future<Stored<>> keeping_;
  static constexpr std::size_t slices_between_give_backs = 4;
  std::size_t slices_given_ = 0;
};

Stored<PullReport> take_answer(const ApiClient& api, const Store& store, const std::string& resource,
                               const SyncState& state, PullAnswer answer);
Stored<PullReport> pull_streamed(const ApiClient& api, const Store& store, const std::string& resource,
                                 const SyncState& state, bool starts_over, std::optional<std::string>& server_time);

/// Writes what `streamed` received, or takes what `writing` wrote of it, and asks again where its answer needs it.
Stored<PullReport> write_received(const ApiClient& api, const Store& store, const std::string& resource,
                                  const SyncState& state, bool starts_over, Streamed& streamed,
                                  const Stored<>& received, std::optional<std::string>& server_time,
                                  std::shared_future<Stored<Streamed::Outcome>>* writing = nullptr) {
  if (!received) return zr_base::fail(received.error());
  if (auto time = streamed.server_time()) server_time = std::move(time);
  const auto outcome = ZR_TRY(writing ? writing->get() : failure_if_thrown([&] { return streamed.finish(); }));
  if (outcome.taken_whole) {
    auto whole = ZR_TRY(pull_resource(api, resource, starts_over ? std::nullopt : state.cursor));
    if (!starts_over) server_time = whole.server_time;
    return take_answer(api, store, resource, starts_over ? SyncState{} : state, std::move(whole));
  }
  if (outcome.asks_again) {
    std::optional<std::string> second_time;
    return pull_streamed(api, store, resource, state, true, second_time);
  }
  return outcome.report;
}

/// Asks for the resource and writes its answer once it is whole, holding the store only while it writes.
Stored<PullReport> pull_streamed(const ApiClient& api, const Store& store, const std::string& resource,
                                 const SyncState& state, bool starts_over, std::optional<std::string>& server_time) {
  const auto found = table_for(resource);
  if (!found) {
    auto answer = ZR_TRY(pull_resource(api, resource, starts_over ? std::nullopt : state.cursor));
    if (!starts_over) server_time = answer.server_time;
    return zr_base::fail(found.error());
  }
  const auto definition = store.run([&](Connection& connection) { return definition_of(connection, found->table); })
                              .value_or(std::vector<std::string>{});
  Streamed streamed(store, *found, resource, state, starts_over, definition);
  const auto received = failure_if_thrown([&] { return streamed.receive(api); });
  return write_received(api, store, resource, state, starts_over, streamed, received, server_time);
}

Stored<PullReport> take_answer(const ApiClient& api, const Store& store, const std::string& resource,
                               const SyncState& state, PullAnswer answer) {
  const auto table = ZR_TRY(table_for(resource));
  auto delta = take_delta(std::move(answer), resource);
  if (!delta) return PullReport{resource};

  const bool starts_over = state.scope != delta->scope;
  if (starts_over && state.cursor) {
    std::optional<std::string> second_time;
    return pull_streamed(api, store, resource, state, true, second_time);
  }
  ZR_TRY(store.run(apply_pulled, table, delta, starts_over));
  return PullReport{.resource = resource,
                    .received = delta ? delta->records.size() : 0,
                    .removed = std::max<std::uint64_t>(delta ? delta->deleted.size() : 0, starts_over)};
}

/// A request of the window, running while earlier resources are written.
struct InFlight {
  /// Of a resource that has a table.
  std::unique_ptr<Streamed> streamed;
  std::future<Stored<>> received;
  /// Of one that has none: its request is still made.
  std::future<Stored<PullAnswer>> answer;
};

InFlight start_request(const ApiClient& api, const Store& store, const std::string& resource, const SyncState& state) {
  InFlight request;
  if (const auto table = table_for(resource)) {
    request.streamed = std::make_unique<Streamed>(store, *table, resource, state, false);
    // Each on a clone of the client, which shares its connections.
    request.received = std::async(std::launch::async, [api, streamed = request.streamed.get()] {
      return failure_if_thrown([&] { return streamed->receive(api); });
    });
  } else {
    request.answer = std::async(std::launch::async, pull_resource, api, resource, state.cursor);
  }
  return request;
}

Stored<PullReport> end_request(const ApiClient& api, const Store& store, const std::string& resource,
                               const SyncState& state, InFlight& request, std::optional<std::string>& server_time) {
  if (!request.streamed) {
    const auto answer = ZR_TRY(failure_if_thrown([&] { return request.answer.get(); }));
    server_time = answer.server_time;
    return zr_base::fail(table_for(resource).error());
  }
  const auto received = failure_if_thrown([&] { return request.received.get(); });
  return write_received(api, store, resource, state, false, *request.streamed, received, server_time);
}

PullReport report_failure(const Store& store, const std::string& resource, const StoreError& error) {
  zr_base::log::warn("zr_store::pull", "a pull failed", {{"error", error.text}, {"resource", resource}});
  std::ignore = store.run(sync_state::record_failure, resource);
  return {resource, error};
}

/// One request at a time, as whole tables come. The next request starts as soon as an answer is whole, and each table
/// is written, in their order, while the next ones arrive: records are kept in files of their own as they come, so
/// that the store is held by the writing alone.
void write_one_by_one(std::span<const std::string> resources, const std::vector<SyncState>& states,
                      const ApiClient& api, const Store& store, PullSummary& summary) {
  using Written = std::shared_future<Stored<Streamed::Outcome>>;
  struct Writing {
    std::size_t index;
    std::unique_ptr<Streamed> streamed;
    Stored<> received;
    /// Only of an answer that was received. It has ended by the time that `streamed` goes.
    Written written;
  };
  // Keeps the slices of every answer, one answer after the other: lives until every answer's are kept.
  Worker keeper;
  std::deque<Writing> writings;
  const auto report = [&](const std::string& resource, const Stored<PullReport>& outcome) {
    summary.reports.push_back(outcome ? *outcome : report_failure(store, resource, outcome.error()));
  };
  // In their order, as each is written; what they ask for again is asked between two answers.
  const auto end_writings = [&](bool waiting) {
    using namespace std::chrono_literals;
    while (!writings.empty()) {
      auto& writing = writings.front();
      if (!waiting && writing.written.valid() && writing.written.wait_for(0s) != std::future_status::ready) return;
      const auto& resource = resources[writing.index];
      auto* const written = writing.written.valid() ? &writing.written : nullptr;
      report(resource, write_received(api, store, resource, states[writing.index], false, *writing.streamed,
                                      writing.received, summary.server_time, written));
      writings.pop_front();
    }
  };
  // Read before the first request, while the store has nothing to write: a table replaced whole is kept as it arrives
  // in a table of the same definition. Without them the records are kept as they are.
  std::vector<std::vector<std::string>> definitions(resources.size());
  std::ignore = store.run([&](Connection& connection) -> Stored<> {
    for (std::size_t index = 0; index < resources.size(); ++index)
      if (const auto table = table_for(resources[index]))
        definitions[index] = ZR_TRY(definition_of(connection, table->table));
    return {};
  });
  // Writes the tables, in the order they are given. What a table's writing freed goes back to the system before the
  // next one begins. Ends, once it has written every table given, before the tables it writes go.
  Worker writer;
  for (std::size_t index = 0; index < resources.size(); ++index) {
    const auto& resource = resources[index];
    const auto table = table_for(resource);
    if (!table) {
      end_writings(true);
      report(resource, pull_streamed(api, store, resource, states[index], false, summary.server_time));
      continue;
    }
    auto streamed = std::make_unique<Streamed>(store, *table, resource, states[index], false,
                                               std::move(definitions[index]), &keeper);
    auto received = failure_if_thrown([&] { return streamed->receive(api); });
    Written written;
    if (received)
      written = writer
                    .give([&streamed = *streamed] {
                      auto outcome = failure_if_thrown([&] { return streamed.finish(); });
                      zr_platform::give_back_freed_memory();
                      return outcome;
                    })
                    .share();
    writings.push_back({index, std::move(streamed), std::move(received), std::move(written)});
    end_writings(false);
  }
  end_writings(true);
}

}  // namespace

std::optional<PullDelta> take_delta(PullAnswer answer, std::string_view resource) {
  const auto delta = std::ranges::find(answer.deltas, resource, &PullDelta::resource);
  return delta == answer.deltas.end() ? std::nullopt : std::optional(std::move(*delta));
}

PullSummary pull_all(std::span<const std::string> resources, const ApiClient& api, const Store& store) {
  std::vector<SyncState> states;
  for (const auto& resource : resources) states.push_back(store.run(sync_state::read, resource).value_or(SyncState{}));
  // Without a cursor an answer is a whole table: each is written as it arrives, one after the other.
  const bool only_changes =
      std::ranges::all_of(states, [](const SyncState& state) { return state.cursor.has_value(); });

  PullSummary summary;
  if (!only_changes) {
    write_one_by_one(resources, states, api, store, summary);
    return summary;
  }
  std::vector<InFlight> requests;
  for (std::size_t index = 0; index < resources.size(); ++index) {
    for (auto next = requests.size(); next < std::min(resources.size(), index + most_requests_in_flight); ++next)
      requests.push_back(start_request(api, store, resources[next], states[next]));

    const auto& resource = resources[index];
    const auto report = end_request(api, store, resource, states[index], requests[index], summary.server_time);
    summary.reports.push_back(report ? *report : report_failure(store, resource, report.error()));
  }
  return summary;
}

}  // namespace zr_store::pull
