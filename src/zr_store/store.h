#pragma once

#include <exception>
#include <mutex>

#include "zr_store/connection.h"
#include "zr_store/store_key.h"

namespace zr_store {

/// A page that is not in the cache must be decrypted and verified again, so the cache may grow to 32 MiB.
inline constexpr int cache_kib = 32768;
/// While a pull writes a table, which searches read only after it is written.
inline constexpr int pull_cache_kib = 12288;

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

/// The open database of one user. Copies share one connection, which closes with the last of them.
class Store {
 public:
  /// Encrypts the file if it is not yet, checks it whole, and brings its schema up to date. A damaged file, or one that
  /// the key does not open, is set aside, never removed, and a new store takes its place, with what could still be
  /// read of the outbox and the kept values; then `set_aside` tells what happened.
  static Stored<Store> open(const std::filesystem::path& path, const std::optional<StoreKey>& key,
                            std::optional<SetAside>* set_aside = nullptr);

  const std::filesystem::path& path() const { return shared_->path; }
  /// None for a store in the clear.
  const std::optional<StoreKey>& key() const { return shared_->key; }

  /// Calls `operation(connection, arguments...)`, which gives a `Stored`, with the connection to itself. It waits for
  /// other threads' operations, so call it on a worker.
  template <class Operation, class... Arguments>
  auto run(Operation&& operation, Arguments&&... arguments) const
      -> std::invoke_result_t<Operation, Connection&, Arguments...> {
    const std::lock_guard lock(shared_->mutex);
    try {
      return operation(shared_->connection, std::forward<Arguments>(arguments)...);
    } catch (const std::exception& fault) {
      shared_->connection.roll_back();
      return zr_base::fail(StoreError::task(fault.what()));
    }
  }

 private:
  struct Shared {
    Connection connection;
    std::filesystem::path path;
    std::optional<StoreKey> key;
    std::mutex mutex;
  };

  Store(Connection connection, std::filesystem::path path, std::optional<StoreKey> key)
      : shared_(new Shared{std::move(connection), std::move(path), std::move(key), {}}) {}

  std::shared_ptr<Shared> shared_;
};

}  // namespace zr_store
