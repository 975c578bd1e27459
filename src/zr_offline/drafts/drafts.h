#pragma once

#include "zr_api/types/drafts.h"
#include "zr_offline/backend.h"

/// The order in progress and the saved drafts. An update itself calls none: the effects that the updates return call
/// them one after another on one worker, in the order returned, so that each comes in turn with every keeping; what
/// they keep is written in the background. The saved drafts are held as one text, which saving, deleting or listing one
/// reads whole, and saving may wait for the disk. The window's thread calls only `mark_in_progress_left`, as the window
/// closes. Without a store they keep nothing and find nothing.
namespace zr_offline::drafts {

using zr_api::Draft;

std::optional<Draft> read_in_progress(const Backend& backend);
void keep_in_progress(const Backend& backend, const Draft& draft);
/// Also forgets a change kept beside it.
void clear_in_progress(const Backend& backend);
/// The user left the order in progress, by signing out or closing the window, rather than the program ending
/// unasked: it is offered back in the words for a left order. Changing it again forgets that.
void mark_in_progress_left(const Backend& backend);
bool in_progress_was_left(const Backend& backend);
/// The disk refused the last changes to what is kept, and the program ended before they could be written anywhere: the
/// order in progress may lack them. Changing it again, or discarding it, forgets that.
bool in_progress_may_lack_changes(const Backend& backend);

/// A change to an order that the server holds as first sent, which could not be saved as a draft of its own: it is
/// kept beside the order in progress, so that a later start saves it should the program end first.
void keep_unsaved_change(const Backend& backend, const Draft& change);
bool has_unsaved_change(const Backend& backend);
/// Saves the change kept beside the order in progress as a draft, and forgets it. False when there is none, or it
/// still cannot be saved.
[[nodiscard]] bool save_unsaved_change(const Backend& backend);

/// Newest first.
std::vector<Draft> list_drafts(const Backend& backend);
/// Replaces the one with the same id, and tells the server with the next sync pass. False when there is no store or the
/// store is failing to write: then `write_failure` says why, and the draft is tried again until it is written.
[[nodiscard]] bool save_draft(const Backend& backend, const Draft& draft);
/// As `save_draft`, for the change kept beside the order in progress, which it forgets in the same write.
[[nodiscard]] bool save_change(const Backend& backend, const Draft& change);
void delete_draft(const Backend& backend, const std::string& id);
/// As `delete_draft`, when a draft of this id is saved here; else it does nothing, and tells the server nothing.
void delete_saved_draft(const Backend& backend, const std::string& id);

enum class WriteFailure { DiskFull, Refused };
/// Why what this computer keeps is not being written, while it is not.
std::optional<WriteFailure> write_failure(const Backend& backend);

}  // namespace zr_offline::drafts
