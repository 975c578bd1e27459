/*
 * Brings drafts into the saved list from three sources: orders that the server refused, copies of
 * queued orders whose entries were lost, and the changes of the user's other machines. Each reads
 * its source first and then changes the list through `SavedDrafts`. The value that records the
 * work as done is set or removed in the same commit as the drafts, so the two reach the disk
 * together. A text that does not read is logged and keeps its key.
 */
#include "zr_offline/drafts/sharing.h"

#include "zr_api/procedures.h"
#include "zr_base/clock.h"
#include "zr_base/log.h"
#include "zr_base/record.h"
#include "zr_offline/drafts/remote.h"
#include "zr_offline/drafts/saved.h"
#include "zr_store/outbox.h"
#include "zr_store/queries.h"

namespace zr_offline::drafts {
namespace {

namespace log = zr_base::log;
using zr_api::DraftChanges;
using zr_offline::UserStore;
using Customers = std::map<std::int64_t, zr_api::Chosen>;

constexpr std::string_view shared_key = "desktop.order-drafts-shared";
constexpr std::string_view cursor_key = "desktop.order-drafts-cursor";

void share_local_drafts_once(UserStore& store) {
  // The mark is committed together with the queued saves, so a program that ends before the write
  // queues them all again at the next pass, and one that ends after it does not. It is set even
  // when there are no drafts.
  if (store.kept->get(shared_key)) return;
  SavedDrafts saved(store);
  for (const auto& draft : saved.all()) saved.queue_save(draft);
  saved.set_value(shared_key, "1");
  saved.commit();
}

zr_store::Stored<Customers> customers_by_code(zr_store::Connection& connection, const DraftChanges& changes) {
  Customers customers;
  for (const auto& remote : changes.drafts) {
    const auto& code = remote.content.customer_code;
    if (!code) continue;
    // A code without a local record is left out of the map. A store error ends the whole lookup
    // instead, and the caller then goes on with an empty map.
    if (const auto customer = ZR_TRY(zr_store::queries::customer_by_code(connection, *code)))
      customers[*code] = chosen_from_customer(*customer);
  }
  return customers;
}

std::optional<zr_api::Chosen> customer_of(const zr_api::RemoteDraft& remote, const Customers& customers) {
  const auto& code = remote.content.customer_code;
  // Without a match `from_remote` falls back on the code and name in the record.
  return code && customers.contains(*code) ? std::optional(customers.at(*code)) : std::nullopt;
}

/// The later one wins. The echo of this machine's own save bears the same time, and so changes nothing.
std::uint64_t merge_remote_changes(UserStore& store, const DraftChanges& changes, const Customers& customers) {
  SavedDrafts saved(store);
  std::uint64_t changed = 0;
  for (const auto& remote : changes.drafts) {
    // With a kept draft of 10:00, a remote one of 10:00 is passed over and one of 10:05 replaces
    // it. An id not kept here is added. Nothing is queued, so merged drafts are not sent back.
    if (const auto* kept = saved.find(remote.id); kept && !is_later(remote.saved_at, kept->updated_at)) continue;
    saved.put(from_remote(remote, customer_of(remote, customers)));
    ++changed;
  }
  for (const auto& deleted : changes.deleted) {
    // Here a tie goes to the deletion: a draft kept at 10:00 is removed by a deletion of 10:00,
    // while one changed at 10:05 stays. This runs after the loop above, and so also judges the
    // drafts just merged.
    if (const auto* kept = saved.find(deleted.id); !kept || is_later(kept->updated_at, deleted.deleted_at)) continue;
    saved.remove(deleted.id);
    ++changed;
  }
  // Committed with the merged drafts. If the program ends before the write, the next pass asks
  // from the old cursor and gets the same changes again.
  saved.set_value(cursor_key, changes.cursor);
  saved.commit();
  return changed;
}

bool restore(UserStore& store, const zr_store::outbox::RefusedDraft& refused) {
  auto draft = zr_base::from_json_text<Draft>(refused.draft);
  if (!draft) {
    log::warn(log_target, "a refused order's draft does not read", {{"error", draft.error()}, {"key", refused.key}});
    return false;
  }
  // Saved anew, or the deletion that was sent when the order was queued would remove it again.
  draft->updated_at = zr_base::clock::iso_timestamp(zr_base::clock::now());
  // Marked only where the server could not tell whether it holds it: then it keeps its id, and is asked first.
  SavedDrafts saved(store);
  saved.put(*draft);
  saved.queue_save(*draft);
  // Removing the refused order's copy in the commit that saves the draft keeps a later pass from
  // restoring it a second time.
  saved.set_value(refused.key, std::nullopt);
  saved.commit();
  return true;
}

}  // namespace

std::uint64_t restore_refused_orders(const Backend& backend) {
  if (!zr_offline::kept_values(backend)) return 0;
  const auto refused = backend.store->database.run(zr_store::outbox::refused_drafts);
  if (!refused) {
    log::warn(log_target, "the refused orders did not read", {{"error", refused.error().text}});
    return 0;
  }
  std::uint64_t restored = 0;
  // Each order has its own lock and commit, and adds 1 when restored and 0 when its text does not
  // read, so an unreadable one does not hold up the rest.
  for (const auto& order : *refused) restored += restore(*backend.store, order);
  return restored;
}

std::vector<Draft> redraft_orphaned_orders(UserStore& store) {
  std::vector<Draft> redrafted;
  // Takes a store and not a `Backend`, so it checks for kept values itself; `SavedDrafts` needs
  // them.
  if (!store.kept) return redrafted;
  const auto orphans = store.database.run(zr_store::outbox::orphaned_drafts);
  if (!orphans) {
    log::warn(log_target, "the copies of queued orders did not read", {{"error", orphans.error().text}});
    return redrafted;
  }
  if (orphans->empty()) return redrafted;
  // One object for all the orphans, so they come back in a single transaction.
  SavedDrafts saved(store);
  for (const auto& orphan : *orphans) {
    auto draft = zr_base::from_json_text<Draft>(orphan.draft);
    if (!draft) {
      log::warn(log_target, "a queued order's copy does not read", {{"error", draft.error()}, {"key", orphan.key}});
      // Its key is not removed, so the copy stays in the store.
      continue;
    }
    // Under its own id, which is the only one the server knows a repeat by, and marked: confirmed again, it goes only
    // once the server says that it does not hold it.
    draft->may_be_at_server = true;
    draft->updated_at = zr_base::clock::iso_timestamp(zr_base::clock::now());
    saved.put(*draft);
    saved.queue_save(*draft);
    saved.set_value(orphan.key, std::nullopt);
    redrafted.push_back(std::move(*draft));
  }
  saved.commit();
  log::warn(log_target, "queued orders that the damaged store lost are back among the drafts",
            {{"orders", std::ssize(redrafted)}});
  return redrafted;
}

std::uint64_t sync_drafts(const Backend& backend) {
  if (!zr_offline::kept_values(backend)) return 0;
  auto& store = *backend.store;
  share_local_drafts_once(store);
  // The server is asked before `merge_remote_changes` takes the lock, so drafts can still be saved
  // during a slow call. The merge then compares with the list as it stands afterwards.
  const auto changes = zr_api::orders_drafts_changes(backend.api, store.kept->get(cursor_key));
  if (!changes) {
    log::warn("zr_desktop::offline", "the drafts did not come", {{"error", changes.error().text}});
    return 0;
  }
  // If the customers cannot be looked up, the drafts are merged all the same, with the names that
  // the server sent.
  return merge_remote_changes(store, *changes, store.database.run(customers_by_code, *changes).value_or(Customers{}));
}

}  // namespace zr_offline::drafts
