/*
 * Keeps the order in progress as JSON under one key, and the saved drafts through `SavedDrafts`,
 * where each change is also queued for the server before the commit. Each function checks
 * `kept_values` first, since null means there is nowhere to read or write.
 */
#include "zr_desktop/drafts/drafts.h"

#include <algorithm>

#include "zr_base/record.h"
#include "zr_desktop/drafts/remote.h"
#include "zr_desktop/drafts/saved.h"

namespace zr_desktop::drafts {
namespace {

using offline::kept_values;

constexpr std::string_view in_progress_key = "desktop.order-in-progress";
constexpr std::chrono::milliseconds longest_wait_for_retry(500);

}  // namespace

std::optional<Draft> read_in_progress(const Backend& backend) {
  const auto* kept = kept_values(backend);
  if (!kept) return std::nullopt;
  // A missing key reads as `null`, which parses to no draft; text that does not parse ends as no
  // draft too.
  return zr_base::from_json_text<std::optional<Draft>>(kept->get(in_progress_key).value_or("null"))
      .value_or(std::nullopt);
}

void keep_in_progress(const Backend& backend, const Draft& draft) {
  if (auto* kept = kept_values(backend)) kept->set(in_progress_key, zr_base::to_json_text(draft));
}

void clear_in_progress(const Backend& backend) {
  if (auto* kept = kept_values(backend)) kept->remove(in_progress_key);
}

std::vector<Draft> list_drafts(const Backend& backend) {
  if (!kept_values(backend)) return {};
  std::vector<Draft> drafts = SavedDrafts(*backend.store).all();
  // Stable, so drafts with equal times stay in the order they were read in.
  std::ranges::stable_sort(drafts, is_later, &Draft::updated_at);
  return drafts;
}

bool save_draft(const Backend& backend, const Draft& draft) {
  auto* kept = kept_values(backend);
  if (!kept) return false;
  // A failing store gets up to 500 ms to recover. Giving up must come before `put`, so that false
  // means nothing changed.
  if (kept->is_failing() && !kept->flush(longest_wait_for_retry)) return false;
  SavedDrafts saved(*backend.store);
  saved.put(draft);
  saved.queue_save(draft);
  saved.commit();
  return true;
}

void delete_draft(const Backend& backend, const std::string& id) {
  if (!kept_values(backend)) return;
  SavedDrafts saved(*backend.store);
  saved.remove(id);
  saved.queue_deletion(id);
  saved.commit();
}

}  // namespace zr_desktop::drafts
