#pragma once

#include <mutex>

namespace zr_store {

/// The store's locks, in the one order in which a thread may take them: a thread that holds one takes only those below
/// it. Taken in any other order, two threads could each wait for what the other holds.
///
/// 1. `Opening`: the registry of open stores (`zr_offline::open_store`), held while a store opens, while a closed store
///    leaves it, and while the program waits for the stores to close (`zr_offline::flush_open_stores`).
/// 2. `SyncPass`: `UserStore::sync_pass`, one sync pass at a time, and a confirmed order's look-up before any pass.
/// 3. `Writing`: `Store::writing()`, writes that the store's replacement must not split. It waits while the whole
///    store is checked, and the check takes the connection (6) to replace a damaged file, so it is never asked for
///    while the connection is held. Writings may nest: they only keep the check from starting.
/// 4. `SavedDrafts`: `UserStore::saved_drafts`, from reading the saved drafts to writing them back.
/// 5. `Holding`: one making at a time of what the searches hold in memory (`Store::hold_searched`).
/// 6. `Connection`: the store's one connection, for each operation of `Store::run`.
///
/// The gate's mutex, that of the kept values and that of the pull's worker are held for a few assignments or a wait on
/// their condition, and no other lock is taken under them.
enum class LockRank { Opening = 1, SyncPass, Writing, SavedDrafts, Holding, Connection };

/// In a debug build, notes that this thread takes a lock of that rank, and ends the program at once, naming both, where
/// it already holds one of that rank or below (a writing inside a writing excepted). Nothing in a release build.
void taking(LockRank rank);
void released(LockRank rank);

/// A lock of its rank, held for its scope.
template <class Mutex = std::mutex>
class RankedLock {
 public:
  RankedLock(Mutex& mutex, LockRank rank) : rank_(rank) {
    taking(rank_);
    lock_ = std::unique_lock(mutex);
  }
  RankedLock(const RankedLock&) = delete;
  RankedLock& operator=(const RankedLock&) = delete;
  ~RankedLock() {
    lock_.unlock();
    released(rank_);
  }

  /// For a condition's wait.
  std::unique_lock<Mutex>& lock() { return lock_; }

 private:
  LockRank rank_;
  std::unique_lock<Mutex> lock_;
};

}  // namespace zr_store
