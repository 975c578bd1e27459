#pragma once

#include <atomic>

#include "zr_offline/backend.h"
#include "zr_store/kv.h"

namespace zr_offline {

/// What this machine keeps for one user. There is one for each file, however often the user signs in.
struct UserStore {
  const zr_store::Store database;
  /// Null when they did not read.
  const std::unique_ptr<zr_store::kv::KeptValues> kept;
  /// A draft operation was queued since the last sync pass began.
  std::atomic<bool> draft_queued = false;
  /// Held from reading the saved drafts to writing them back.
  std::mutex saved_drafts;
  std::mutex sync_pass;
};

/// As the store opens: where changes that the disk refused were lost when the program last ended, notes it beside the
/// order in progress for as long as that stays as it was.
void keep_word_of_lost_changes(zr_store::kv::KeptValues& kept);

/// Null when there are none.
inline zr_store::kv::KeptValues* kept_values(const Backend& backend) {
  return backend.store ? backend.store->kept.get() : nullptr;
}

}  // namespace zr_offline
