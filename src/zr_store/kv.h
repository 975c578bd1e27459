#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <thread>

#include "zr_store/outbox.h"
#include "zr_store/store.h"

namespace zr_store::kv {

/// Sets one row of the table, or removes it when there is no value.
Stored<> write(Connection& connection, const std::string& key, const std::optional<std::string>& value,
               std::int64_t millis);

/// What is committed together or not at all.
struct Changes {
  /// A key without a value is removed.
  std::map<std::string, std::optional<std::string>> values;
  std::vector<outbox::NewEntry> queued;

  bool empty() const { return values.empty() && queued.empty(); }
  void append(Changes later);
};

/// Texts by key, read and changed in memory from any thread. Only `flush` and the destructor wait for the disk: a
/// thread of its own writes the changes, and tries what failed again with the next ones. What a full disk refuses is
/// written beside the store, in the room kept for it, and read back at the next opening.
class KeptValues {
 public:
  static Stored<std::unique_ptr<KeptValues>> load(Store store);
  ~KeptValues();

  std::optional<std::string> get(std::string_view key) const;
  void set(std::string_view key, std::string value);
  void remove(std::string_view key);
  void apply(Changes changes);

  /// Writes every value again, as into a new store that holds only some of them.
  void write_all_again();

  /// Whether everything changed so far was committed in that time.
  bool flush(std::chrono::milliseconds timeout);
  /// Whether everything changed so far was committed, known once the writer has tried it: it waits for that however
  /// long the store is held by other work, since until then nothing says whether the disk takes it.
  bool flush_until_tried();
  /// Whether the last attempt to write failed.
  bool is_failing() const;
  /// Why the last attempt to write failed, while it did.
  std::optional<StoreError> failure() const;

  /// The program last ended while changes that the disk refused had reached neither the store nor a copy beside it:
  /// what was read may lack them. It stays so at every opening until `forget_lost_changes`.
  bool lost_changes() const { return lost_changes_; }
  /// Once what is applied before this call is committed, the next opening is no longer told of lost changes.
  void forget_lost_changes();

  /// While writing fails, what waits is tried again this often, so that it reaches the disk once there is room again
  /// even when nothing else changes.
  static constexpr std::chrono::seconds retry_while_failing{5};

 private:
  using Map = std::map<std::string, std::string, std::less<>>;

  KeptValues(Store store, Map values, Changes unwritten, std::optional<std::string> copy_mark, bool lost_changes);
  void writer_loop();
  Stored<> commit(const Changes& batch);

  const Store store_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Map values_;
  Changes unwritten_;
  /// Each change and each flush asks for a write under the next number.
  std::uint64_t asked_ = 0, attempted_ = 0, committed_ = 0;
  bool closing_ = false;
  std::optional<StoreError> failure_;
  /// The mark of the copy of what waits that stands beside the store, on the writer's thread.
  std::optional<std::string> copy_mark_;
  std::chrono::steady_clock::time_point next_room_check_;
  const bool lost_changes_;
  /// Whether the note of lost changes stands beside the store, and until which write the one found there at the
  /// opening must stay.
  bool noted_unwritten_;
  std::optional<std::uint64_t> forget_after_;
  /// Whether the log has told of the writes failing since the last one that went through, on the writer's thread.
  bool told_failing_ = false;
  std::thread writer_;
};

}  // namespace zr_store::kv
