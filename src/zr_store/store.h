#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <stop_token>
#include <utility>

#include "zr_store/connection.h"
#include "zr_store/lock_order.h"
#include "zr_store/store_key.h"

namespace zr_store {

/// A page that is not in the cache must be decrypted and verified again, so the cache may grow to 32 MiB.
inline constexpr int cache_kib = 32768;
/// While a pull writes a table, which searches read only after it is written. Most of it is copied in its order from
/// the file that kept it as it came, and needs few pages at a time: a larger cache made the first pull of ten times the
/// data no faster, and held its peak higher.
inline constexpr int pull_cache_kib = 4096;
/// While a pull writes the changes of a table that it keeps, which land all over it: each is found in the table's pages
/// and its indexes, and a smaller cache made such a pull a fifth slower.
inline constexpr int delta_cache_kib = 12288;

/// A store file that opening found damaged, or that its key did not open, and gave another name beside it.
struct SetAside {
  std::filesystem::path aside;
  /// Else the key did not open it: the key is gone or its first page is damaged, and nothing of it could be read.
  bool damaged = false;
  /// Entries of the outbox that were carried into the new store, and of them those that wait to be sent.
  std::int64_t entries_carried = 0, pending_carried = 0;
  /// Kept values carried: the saved drafts and the order in progress among them.
  std::int64_t values_carried = 0;
  /// Entries of the outbox that were found and could not be read; none when not even how many could be told.
  std::optional<std::int64_t> entries_lost = 0;
  /// Whether some kept values could not be read.
  bool values_lost = false;
};

/// Whether a write can be made, without keeping one: a file that opened to be read only begins a transaction all the
/// same, and refuses only the first change.
Stored<> check_writes(Connection& connection);

/// The open database of one user. Copies share one connection, which closes with the last of them. Its locks are taken
/// in the order of `LockRank`.
class Store {
 public:
  /// Encrypts the file if it is not yet, checks what no pull brings back (the outbox and the kept values), and brings
  /// its schema up to date. A damaged file, or one that the key does not open, is set aside, never removed, and a new
  /// store takes its place, with what could still be read of the outbox and the kept values; then `set_aside` tells
  /// what happened. The rest of the file is left to `check_whole`.
  static Stored<Store> open(const std::filesystem::path& path, const std::optional<StoreKey>& key,
                            std::optional<SetAside>* set_aside = nullptr);

  const std::filesystem::path& path() const { return shared_->path; }
  /// None for a store in the clear.
  const std::optional<StoreKey>& key() const { return shared_->key; }

  /// Reads every page that opening left unread, on a connection of its own, so that the store goes on answering
  /// meanwhile. A damaged file is then set aside as opening would have, and every copy of this store goes on in the
  /// new one. It blocks. Nothing when the file is sound, was checked already, or the check was stopped.
  Stored<std::optional<SetAside>> check_whole() const;
  /// Takes its connection to the file anew once the system lets the files be written, as one that opened read-only
  /// stays so: the old one closes first, since no connection beside it could write. Where the new one cannot write
  /// either, it reads as the old one did.
  Stored<> reopen_for_writing() const;
  /// Ends a check that runs, or keeps it from starting, as the program ends: the next opening checks again.
  void stop_check() const;

  /// Makes again what the searches hold in memory, where the store has changed since it was made: on a connection of
  /// its own, so that the store goes on answering meanwhile, and then taken by the store's. The customers and the
  /// products are each made alone: where one fails, what it threw included, it is logged, its searches go on by the
  /// store's statements, and the other is made all the same. The first failure, if any. It blocks, and waits for the
  /// making that runs; `stop` ends it early.
  Stored<> hold_searched(std::stop_token stop = {}) const;
  /// Held across writes that the store's replacement must not split: those of the outbox, whose move out of the log
  /// cannot finish while the check reads, and a sync pass, whose pull would write after its cursors into a new store.
  /// Taking it waits while the check runs; while one is held, the check waits to start.
  class Writing;
  Writing writing() const;

  /// Calls `operation(connection, arguments...)`, which gives a `Stored`, with the connection to itself. It waits for
  /// other threads' operations, so call it on a worker.
  template <class Operation, class... Arguments>
  auto run(Operation&& operation, Arguments&&... arguments) const
      -> std::invoke_result_t<Operation, Connection&, Arguments...> {
    const RankedLock lock(shared_->mutex, LockRank::Connection);
    // Only when a damaged file could be replaced by nothing.
    if (!shared_->connection.is_open()) return zr_base::fail(StoreError::task("the store is closed"));
    try {
      return operation(shared_->connection, std::forward<Arguments>(arguments)...);
    } catch (const std::exception& fault) {
      shared_->connection.roll_back();
      return zr_base::fail(StoreError::task(fault.what()));
    }
  }

 private:
  /// Between the check of the whole file and the writes that wait for it.
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    /// Whether opening left pages unread.
    bool unchecked = false;
    bool checking = false, stopped = false;
    int writing = 0;
    /// The check's own, while it reads.
    Connection* reading = nullptr;
  };
  struct Shared {
    Connection connection;
    std::filesystem::path path;
    std::optional<StoreKey> key;
    std::mutex mutex;
    Gate gate;
    /// Held while what the searches hold is made, which one making at a time is enough for.
    std::mutex holding;
  };

  friend class Writing;
  Store(Connection connection, std::filesystem::path path, std::optional<StoreKey> key, bool unchecked);
  Stored<std::optional<SetAside>> replace_damaged(std::string damage) const;
  template <class T, class Holds, class ToHold, class Keep>
  Stored<> hold(Holds holds, ToHold to_hold, Keep keep, std::stop_token stop) const;

  std::shared_ptr<Shared> shared_;
};

class Store::Writing {
 public:
  Writing(Writing&&) noexcept = default;
  Writing& operator=(Writing&&) = delete;
  ~Writing();

 private:
  friend class Store;
  explicit Writing(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) { taking(LockRank::Writing); }
  std::shared_ptr<Shared> shared_;
};

}  // namespace zr_store
