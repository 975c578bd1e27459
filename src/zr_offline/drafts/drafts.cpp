/*
 * Keeps the order in progress as single texts under fixed keys, and changes the saved drafts
 * through `SavedDrafts`, which loads the whole list and writes it back in one commit. The
 * functions that take a `Backend` first ask `kept_values`, and a null answer there ends them with
 * nothing done. Beside the order in progress lie an unsaved change and two marks, one for an order
 * that was left and one for changes that may be lacking. A mark counts by being there, whatever
 * its text.
 */
#include "zr_offline/drafts/drafts.h"

#include <algorithm>

#include "zr_base/record.h"
#include "zr_offline/drafts/remote.h"
#include "zr_offline/drafts/saved.h"

namespace zr_offline::drafts {
namespace {

using zr_offline::kept_values;

constexpr std::string_view in_progress_key = "desktop.order-in-progress";
constexpr std::string_view unsaved_change_key = "desktop.order-unsaved-change";
constexpr std::string_view left_key = "desktop.order-in-progress-left";
constexpr std::string_view unsure_key = "desktop.order-in-progress-unsure";
constexpr std::chrono::milliseconds longest_wait_for_retry(500);

// A store that is failing first gets up to `longest_wait_for_retry`, 500 ms, to write what it
// already holds. If it cannot, this returns before the list is read or changed.
bool save(const Backend& backend, const Draft& draft, bool settles_unsaved_change) {
  auto* kept = kept_values(backend);
  if (!kept) return false;
  if (kept->is_failing() && !kept->flush(longest_wait_for_retry)) return false;
  // Holds the lock on the saved drafts until this function returns, so the wait for the writer at
  // the end also keeps other changes to the list out.
  SavedDrafts saved(*backend.store);
  saved.put(draft);
  saved.queue_save(draft);
  // Goes in the same commit as the draft, so the change leaves its place beside the order in
  // progress only together with the draft's arrival in the list.
  if (settles_unsaved_change) saved.set_value(unsaved_change_key, std::nullopt);
  saved.commit();
  // Told only once known: on a busy computer, or with the store held by other work, the writer may come to it late, and
  // a draft that it has not tried yet is neither saved nor refused. It is in memory meanwhile, and goes to the disk.
  return kept->flush_until_tried();
}

}  // namespace

std::optional<Draft> read_in_progress(const Backend& backend) {
  const auto* kept = kept_values(backend);
  if (!kept) return std::nullopt;
  // A missing value is read as the JSON text `null`, which parses to an empty optional. Text that
  // does not parse gives an error, which the outer `value_or` turns into the same empty answer.
  return zr_base::from_json_text<std::optional<Draft>>(kept->get(in_progress_key).value_or("null"))
      .value_or(std::nullopt);
}

void keep_in_progress(const Backend& backend, const Draft& draft) {
  // The new text and the removal of both marks go in one `apply`, so a mark made for the earlier
  // text does not outlast it. An unsaved change kept beside the order stays.
  if (auto* kept = kept_values(backend))
    kept->apply({{{std::string(in_progress_key), zr_base::to_json_text(draft)},
                  {std::string(left_key), std::nullopt},
                  {std::string(unsure_key), std::nullopt}}});
}

void clear_in_progress(const Backend& backend) {
  if (auto* kept = kept_values(backend))
    kept->apply({{{std::string(in_progress_key), std::nullopt},
                  {std::string(unsaved_change_key), std::nullopt},
                  {std::string(left_key), std::nullopt},
                  {std::string(unsure_key), std::nullopt}}});
}

void mark_in_progress_left(const Backend& backend) {
  // Without an order in progress no mark is made, or the next start would find a left order that
  // does not exist.
  if (auto* kept = kept_values(backend); kept && kept->get(in_progress_key)) kept->set(left_key, "true");
}

bool in_progress_was_left(const Backend& backend) {
  const auto* kept = kept_values(backend);
  return kept && kept->get(left_key);
}

bool in_progress_may_lack_changes(const Backend& backend) {
  const auto* kept = kept_values(backend);
  return kept && kept->get(unsure_key);
}

}  // namespace zr_offline::drafts

namespace zr_offline {

// The mark is set before the loss is forgotten. When no order is in progress there is nothing to
// mark, and the loss is simply forgotten.
void keep_word_of_lost_changes(zr_store::kv::KeptValues& kept) {
  if (!kept.lost_changes()) return;
  // Held in the store itself, so that a program that ends again before the order is answered still says so.
  if (kept.get(drafts::in_progress_key)) kept.set(drafts::unsure_key, "true");
  kept.forget_lost_changes();
}

}  // namespace zr_offline

namespace zr_offline::drafts {

void keep_unsaved_change(const Backend& backend, const Draft& change) {
  if (auto* kept = kept_values(backend)) kept->set(unsaved_change_key, zr_base::to_json_text(change));
}

bool has_unsaved_change(const Backend& backend) {
  const auto* kept = kept_values(backend);
  return kept && kept->get(unsaved_change_key);
}

bool save_unsaved_change(const Backend& backend) {
  const auto* kept = kept_values(backend);
  const auto text = kept ? kept->get(unsaved_change_key) : std::nullopt;
  // No store and no kept change end here alike. Text that is there but does not parse also gives
  // false below, and stays under its key, since only `save` removes it.
  if (!text) return false;
  const auto change = zr_base::from_json_text<Draft>(*text);
  return change && save(backend, *change, true);
}

std::vector<Draft> list_drafts(const Backend& backend) {
  if (!kept_values(backend)) return {};
  std::vector<Draft> drafts = SavedDrafts(*backend.store).all();
  // Stable, so drafts of the same time keep the order in which they were put: A at 10:00, B at
  // 12:00 and C at 12:00 are listed as B, C, A.
  std::ranges::stable_sort(drafts, is_later, &Draft::updated_at);
  return drafts;
}

bool save_draft(const Backend& backend, const Draft& draft) { return save(backend, draft, false); }

bool save_change(const Backend& backend, const Draft& change) { return save(backend, change, true); }

namespace {

void delete_draft(const Backend& backend, const std::string& id, bool only_if_saved) {
  if (!kept_values(backend)) return;
  SavedDrafts saved(*backend.store);
  // Looked up under the same lock as the removal, so the answer still holds when the draft is
  // removed. Without `only_if_saved` the deletion is queued for the server even when the list has
  // no such id.
  if (only_if_saved && !saved.find(id)) return;
  saved.remove(id);
  saved.queue_deletion(id);
  saved.commit();
}

}  // namespace

void delete_draft(const Backend& backend, const std::string& id) { delete_draft(backend, id, false); }

void delete_saved_draft(const Backend& backend, const std::string& id) { delete_draft(backend, id, true); }

std::optional<WriteFailure> write_failure(const Backend& backend) {
  const auto* kept = kept_values(backend);
  const auto failure = kept ? kept->failure() : std::nullopt;
  if (!failure) return std::nullopt;
  return failure->is_disk_full() ? WriteFailure::DiskFull : WriteFailure::Refused;
}

}  // namespace zr_offline::drafts
