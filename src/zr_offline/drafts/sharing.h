#pragma once

#include "zr_api/types/drafts.h"
#include "zr_offline/backend.h"

/// The sync pass's steps for drafts. Each blocks, and gives the number of saved drafts that it changed.
namespace zr_offline::drafts {

/// Makes saved drafts of the queued orders that the server refused. The kept values must have been flushed since the
/// last call, as the store tells which ones are still to come back.
std::uint64_t restore_refused_orders(const Backend& backend);

/// Makes saved drafts of the queued orders whose entries a damaged store lost while their copies were kept, each under
/// its own id and marked as one that the server may hold, so that none goes before the server is asked. Gives them.
std::vector<zr_api::Draft> redraft_orphaned_orders(zr_offline::UserStore& store);

/// Queues every saved draft the first time, and merges what the user's other machines saved and deleted.
std::uint64_t sync_drafts(const Backend& backend);

}  // namespace zr_offline::drafts
