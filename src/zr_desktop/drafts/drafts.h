#pragma once

#include "zr_api/types/drafts.h"
#include "zr_desktop/offline/backend.h"

/// The order in progress and the saved drafts. They are written in the background, so an update may call these.
/// Without a store they keep nothing and find nothing.
namespace zr_desktop::drafts {

using zr_api::Draft;

std::optional<Draft> read_in_progress(const Backend& backend);
void keep_in_progress(const Backend& backend, const Draft& draft);
void clear_in_progress(const Backend& backend);

/// Newest first.
std::vector<Draft> list_drafts(const Backend& backend);
/// Replaces the one with the same id, and tells the server with the next sync pass. False, with nothing changed, when
/// there is no store or the store is failing to write.
[[nodiscard]] bool save_draft(const Backend& backend, const Draft& draft);
void delete_draft(const Backend& backend, const std::string& id);

}  // namespace zr_desktop::drafts
