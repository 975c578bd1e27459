#pragma once

#include "zr_api/types/sync.h"
#include "zr_store/connection.h"

/// The operations that wait for the server. An entry is pending until the server takes or refuses it.
namespace zr_store::outbox {

struct NewEntry {
  std::string id;
  std::string operation;
  std::optional<std::string> order_id;
  zr_base::FreeJson payload;
  /// An order's draft as text, which stays in the store until the server's verdict.
  std::optional<std::string> draft;
  /// An earlier run may have sent the order already: the server is to be asked before it goes.
  bool may_be_at_server = false;
};

NewEntry new_entry(std::string id, zr_api::OutboxOperation operation, zr_base::Json payload);

struct OutboxRow {
  std::string id;
  std::string operation;
  std::optional<std::string> order_id;
  zr_base::FreeJson payload;
  /// "2025-03-14T09:26:53.000Z"
  std::string created_at;
  /// The order's draft kept beside it, as text.
  std::optional<std::string> draft;
  bool may_be_at_server = false;
};

struct RefusedDraft {
  /// Of the kept value that holds it. Whoever takes the draft over removes that value.
  std::string key;
  std::string draft;
};

/// Draft operations travel unseen: they are neither counted nor reported.
bool is_draft_operation(std::string_view operation);

/// Fails when the id is taken, unless by an entry that failed, since a corrected order comes under its old id, or by a
/// pending entry of the same operation, which then holds the new payload.
Stored<> enqueue(Connection& connection, const NewEntry& entry);
/// Moves what was committed out of the write-ahead log into the store's own file, which its check at opening reads
/// whole: a log damaged later drops what follows the damage without a word, and so cannot take a queued entry then.
Stored<> move_out_of_log(Connection& connection);
/// Oldest first. An entry whose payload is not JSON is marked failed and left out.
Stored<std::vector<OutboxRow>> pending(Connection& connection);
/// Without the draft operations.
Stored<std::uint64_t> pending_count(Connection& connection);
Stored<> mark_synced(Connection& connection, const std::string& id);
Stored<> mark_failed(Connection& connection, const std::string& id, const std::string& error);
/// The server does not hold the order: the entry may go. What the server holds after it went is this entry.
Stored<> mark_not_at_server(Connection& connection, const std::string& id);
/// The server holds the order already and would take the entry for a repeat, or could not tell whether it does. The
/// entry is marked failed with `reason`. Its draft comes back under `new_id`, as a draft of its own that never goes
/// under the id that the server holds; or, without one, under its own id and marked as one that the server may hold,
/// so that confirming it asks first, and it never goes twice.
Stored<> set_aside(Connection& connection, const std::string& id, const std::optional<std::string>& new_id,
                   const std::string& reason);
/// The server failed to tell whether it holds the order of a pending entry: counted in its attempts, with the error.
/// Gives the attempts so far.
Stored<std::int64_t> note_failed_look_up(Connection& connection, const std::string& id, const std::string& error);
/// The server's verdict on an entry as it was pushed: failed with the refusal, or else synced. False, and nothing
/// marked, when the entry was confirmed again meanwhile, since the newer version has yet to go.
Stored<bool> mark_as_pushed(Connection& connection, const OutboxRow& pushed,
                            const std::optional<std::string>& refusal = std::nullopt);
/// Whether the server took the entry with this id, as far as the outbox remembers.
Stored<bool> was_taken(Connection& connection, const std::string& id);
/// Whether an entry with this id waits for the server or was taken by it.
Stored<bool> holds_entry(Connection& connection, const std::string& id);
/// Removes an entry that is still pending under the id, with its kept draft: the server has judged the operation since.
Stored<> drop_pending(Connection& connection, const std::string& id);
/// Removes the entries that the server took before `seconds` (Unix time). Pending and failed ones stay.
Stored<> forget_synced_before(Connection& connection, std::int64_t seconds);
/// The drafts of the entries that failed, oldest first.
Stored<std::vector<RefusedDraft>> refused_drafts(Connection& connection);
/// The drafts kept beside entries that are gone, as the entries of a damaged store whose page was lost: whoever takes
/// one over removes its value.
Stored<std::vector<RefusedDraft>> orphaned_drafts(Connection& connection);

}  // namespace zr_store::outbox
