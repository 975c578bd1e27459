#include "zr_offline/store.h"

#include <algorithm>

#include "zr_base/log.h"
#include "zr_base/record.h"
#include "zr_offline/drafts/sharing.h"
#include "zr_offline/user_store.h"
#include "zr_store/lock_order.h"
#include "zr_store/room.h"

namespace zr_offline {
namespace {

namespace log = zr_base::log;
using Path = std::filesystem::path;
using Clock = std::chrono::steady_clock;

constexpr std::string_view target = "zr_desktop::offline";
constexpr std::string_view branches_key = "desktop.account-branches";

/// Two stores on one file would each have their own copy of the kept values, and overwrite each other's drafts.
struct OpenStores {
  std::mutex mutex;
  std::condition_variable closed;
  /// An expired entry is a store that is still writing its last values.
  std::map<Path, std::weak_ptr<UserStore>> by_path;
};

/// Each store holds it too, as a task may let its store go while the program ends.
const std::shared_ptr<OpenStores>& open_stores() {
  static const auto stores = std::make_shared<OpenStores>();
  return stores;
}

/// The queued orders whose entries were lost while their copies were kept come back as drafts, and are no longer
/// among what is told as lost.
StoreSetAside told(const zr_store::SetAside& found, UserStore* store) {
  StoreSetAside told{.damaged = found.damaged,
                     .pending_carried = found.pending_carried,
                     .entries_lost = found.entries_lost,
                     .values_lost = found.values_lost};
  if (!store) return told;
  told.back_as_drafts = drafts::redraft_orphaned_orders(*store);
  if (told.entries_lost)
    *told.entries_lost = std::max<std::int64_t>(0, *told.entries_lost - std::ssize(told.back_as_drafts));
  return told;
}

/// A store that is only read, a folder or a disk that takes nothing, each refuses a write: one that is busy does not.
std::optional<std::string> refused_write(const zr_store::Store& database) {
  const auto tried = database.run(zr_store::check_writes);
  if (tried || !tried.error().is_refusal()) return std::nullopt;
  return tried.error().text;
}

UserStore* load(const Path& path, const std::optional<std::string>& key, std::optional<StoreSetAside>* set_aside,
                std::optional<StoreRefused>* refused) {
  std::optional<zr_store::SetAside> found;
  const auto database = zr_store::Store::open(path, zr_store::StoreKey::parse(key.value_or("")), &found);
  if (!database) {
    if (found && set_aside) *set_aside = told(*found, nullptr);
    log::error(target, "the local store did not open", {{"error", database.error().text}});
    // A damaged file was set aside and replaced by opening: what fails here is no damage, and is tried again.
    if (refused) *refused = StoreRefused{.unopened = true, .error = database.error().text};
    return nullptr;
  }
  if (auto write = refused_write(*database)) {
    log::error(target, "the local store takes no writes", {{"error", *write}});
    if (refused) *refused = StoreRefused{.unopened = false, .error = std::move(*write)};
  }
  auto kept = zr_store::kv::KeptValues::load(*database);
  if (!kept) log::error(target, "the kept values did not read", {{"error", kept.error().text}});
  if (kept && *kept) keep_word_of_lost_changes(**kept);
  auto* store = new UserStore{*database, std::move(kept).value_or(nullptr)};
  if (found) {
    auto telling = told(*found, store);
    if (set_aside) *set_aside = std::move(telling);
  }
  return store;
}

std::vector<std::shared_ptr<UserStore>> held_stores(OpenStores& stores) {
  std::vector<std::shared_ptr<UserStore>> held;
  const zr_store::RankedLock lock(stores.mutex, zr_store::LockRank::Opening);
  for (const auto& [path, entry] : stores.by_path)
    if (auto store = entry.lock()) held.push_back(std::move(store));
  return held;
}

}  // namespace

std::shared_ptr<UserStore> open_store(const Path& path, const std::optional<std::string>& key,
                                      std::optional<StoreSetAside>* set_aside, std::optional<StoreRefused>* refused) {
  const auto stores = open_stores();
  zr_store::RankedLock opening(stores->mutex, zr_store::LockRank::Opening);
  while (stores->by_path.contains(path)) {
    if (auto store = stores->by_path[path].lock()) return store;
    stores->closed.wait(opening.lock());
  }
  auto* loaded = load(path, key, set_aside, refused);
  if (!loaded) return nullptr;
  std::shared_ptr<UserStore> store(loaded, [stores, path](UserStore* closing) {
    delete closing;
    const zr_store::RankedLock lock(stores->mutex, zr_store::LockRank::Opening);
    stores->by_path.erase(path);
    stores->closed.notify_all();
  });
  stores->by_path[path] = store;
  return store;
}

std::optional<StoreSetAside> check_store(const Backend& backend, std::stop_token stop) {
  if (!backend.store) return std::nullopt;
  const std::stop_callback stopped(stop, [&] { backend.store->database.stop_check(); });
  const auto found = backend.store->database.check_whole();
  if (!found) {
    log::error(target, "the whole store could not be checked", {{"error", found.error().text}});
    return std::nullopt;
  }
  if (!*found) return std::nullopt;
  // What was typed since the store opened may have reached only the damaged file, or a page of it that is lost. It is
  // in the new store before the copies of queued orders are looked for there.
  if (backend.store->kept) {
    backend.store->kept->write_all_again();
    backend.store->kept->flush(std::chrono::seconds(5));
  }
  return told(**found, backend.store.get());
}

void flush_open_stores(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  auto& stores = *open_stores();
  const auto held = held_stores(stores);
  // The entries of the outbox that wait for a check would wait past the deadline.
  for (const auto& store : held) store->database.stop_check();
  for (const auto& store : held)
    if (store->kept) store->kept->flush(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));

  zr_store::RankedLock lock(stores.mutex, zr_store::LockRank::Opening);
  stores.closed.wait_until(lock.lock(), deadline, [&] {
    return std::ranges::none_of(stores.by_path, [](const auto& entry) { return entry.second.expired(); });
  });
}

std::optional<std::string> write_refusal(const Backend& backend) {
  if (!backend.store) return std::nullopt;
  auto refusal = refused_write(backend.store->database);
  if (!refusal) return std::nullopt;
  // The cause may be gone, as rights given back, which a connection that opened read-only does not see.
  const auto reopened = backend.store->database.reopen_for_writing();
  if (reopened) log::info(target, "the local store takes writes again");
  return reopened ? std::nullopt : std::move(refusal);
}

std::optional<std::string> write_refusal_as_open(const Backend& backend) {
  return backend.store ? refused_write(backend.store->database) : std::nullopt;
}

bool has_room_for_a_full_disk(const Backend& backend) {
  return !backend.store || zr_store::room::is_taken(backend.store->database.path());
}

std::optional<std::uint64_t> pending_count(const Backend& backend) {
  if (!backend.store) return std::nullopt;
  const auto count = backend.store->database.run(zr_store::outbox::pending_count);
  return count ? std::optional(*count) : std::nullopt;
}

void set_account_branches(const Backend& backend, const std::vector<zr_core::Branch>& branches) {
  if (auto* kept = kept_values(backend)) kept->set(branches_key, zr_base::to_json_text(branches));
}

std::optional<std::vector<zr_core::Branch>> account_branches(const Backend& backend) {
  const auto* kept = kept_values(backend);
  if (!kept) return std::nullopt;
  auto branches = zr_base::from_json_text<std::vector<zr_core::Branch>>(kept->get(branches_key).value_or(""));
  return branches ? std::optional(std::move(*branches)) : std::nullopt;
}

}  // namespace zr_offline
