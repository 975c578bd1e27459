/*
 * Loads the whole list of saved drafts under a lock, changes it in memory, and hands it over with
 * the queued entries and other values in one `apply`. What is put, removed or queued stays in the
 * object until `commit`, and is dropped with it if `commit` is not called.
 */
#include "zr_offline/drafts/saved.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "zr_base/clock.h"
#include "zr_base/log.h"
#include "zr_base/random.h"
#include "zr_base/record.h"
#include "zr_offline/drafts/remote.h"

namespace zr_offline::drafts {
namespace {

using zr_api::OutboxOperation;
using zr_store::outbox::new_entry;

constexpr std::string_view drafts_key = "desktop.order-drafts";

// Reads each entry by itself, so one that does not read costs only itself: of three with a broken
// second, the first and third remain. Text that is not JSON, or has no `drafts`, gives an empty
// list.
std::vector<Draft> readable_drafts(std::string_view text) {
  auto json = zr_base::parse_json(text).value_or(nullptr);
  std::vector<Draft> drafts;
  if (!json.contains("drafts")) return drafts;
  for (auto& entry : json["drafts"])
    if (auto draft = zr_base::from_json<Draft>(std::move(entry))) drafts.push_back(std::move(*draft));
  return drafts;
}

}  // namespace

SavedDrafts::SavedDrafts(zr_offline::UserStore& store)
    : store_(store), lock_(store.saved_drafts, zr_store::LockRank::SavedDrafts) {
  // The lock is already held here, so no other `SavedDrafts` can change the list between this read
  // and the commit.
  const auto text = store.kept->get(drafts_key);
  if (!text) return;
  auto parked = zr_base::from_json_text<zr_api::Parked>(*text);
  if (parked) {
    drafts_ = std::move(parked->drafts);
    return;
  }
  // The new id in the key keeps a text set aside earlier from being overwritten.
  const auto aside = fmt::format("{}-unreadable.{}", drafts_key, zr_base::new_uuid());
  zr_base::log::warn(log_target, "not all saved drafts read", {{"error", parked.error()}, {"aside", aside}});
  drafts_ = readable_drafts(*text);
  // Makes the commit below write the shortened list together with the text set aside, so the next
  // load finds a list that parses.
  list_changed_ = true;
  set_value(aside, text);
  commit();
}

// Points into the list, and so holds only until the next `put` or `remove`.
const Draft* SavedDrafts::find(std::string_view id) const {
  const auto found = std::ranges::find(drafts_, id, &Draft::id);
  return found == drafts_.end() ? nullptr : &*found;
}

void SavedDrafts::put(Draft draft) {
  // The list keeps one draft per id, and the new one goes to the end: putting A into A, B gives B,
  // A.
  remove(draft.id);
  drafts_.push_back(std::move(draft));
}

void SavedDrafts::remove(std::string_view id) {
  std::erase_if(drafts_, [&](const Draft& draft) { return draft.id == id; });
  list_changed_ = true;
}

void SavedDrafts::queue_save(const Draft& draft) {
  changes_.queued.push_back(
      new_entry(zr_base::new_uuid(), OutboxOperation::SaveOrderDraft, zr_base::to_json(share_payload(draft))));
}

void SavedDrafts::queue_deletion(const std::string& id) {
  const zr_api::DeletedDraft deletion{id, zr_base::clock::iso_timestamp(zr_base::clock::now())};
  changes_.queued.push_back(
      new_entry(zr_base::new_uuid(), OutboxOperation::DeleteOrderDraft, zr_base::to_json(deletion)));
}

void SavedDrafts::set_value(std::string_view key, std::optional<std::string> value) {
  changes_.values[std::string(key)] = std::move(value);
}

void SavedDrafts::commit() {
  // Both exchanges leave the object empty of changes, so it can be used on after a commit, as it
  // is after the one in the constructor.
  if (std::exchange(list_changed_, false)) set_value(drafts_key, zr_base::to_json_text(zr_api::Parked{drafts_}));
  // Noted before `apply`, as the exchange empties the queue. The flag is raised only once the
  // entries have been handed over.
  const bool queues = !changes_.queued.empty();
  store_.kept->apply(std::exchange(changes_, {}));
  if (queues) store_.draft_queued = true;
}

}  // namespace zr_offline::drafts
