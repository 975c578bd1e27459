#pragma once

#include "zr_offline/backend.h"

/// The sync pass's steps for drafts. Each blocks, and gives the number of saved drafts that it changed.
namespace zr_offline::drafts {

/// Makes saved drafts of the queued orders that the server refused. The kept values must have been flushed since the
/// last call, as the store tells which ones are still to come back.
std::uint64_t restore_refused_orders(const Backend& backend);

/// Queues every saved draft the first time, and merges what the user's other machines saved and deleted.
std::uint64_t sync_drafts(const Backend& backend);

}  // namespace zr_offline::drafts
