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

/// The open database of one user. Copies share one connection, which closes with the last of them.
class Store {
 public:
  /// Encrypts the file if it is not yet, and brings its schema up to date.
  static Stored<Store> open(const std::filesystem::path& path, const std::optional<StoreKey>& key);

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
    std::mutex mutex;
  };

  explicit Store(Connection connection) : shared_(new Shared{std::move(connection)}) {}

  std::shared_ptr<Shared> shared_;
};

}  // namespace zr_store
