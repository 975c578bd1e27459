#pragma once

#include <chrono>
#include <filesystem>
#include <stop_token>

#include "zr_api/types/drafts.h"
#include "zr_core/orders.h"
#include "zr_offline/backend.h"

/// The signed-in user's store, as the shell deals with it. Without a store each of these has nothing to give.
namespace zr_offline {

/// A store file that was damaged, or that its key did not open: it was set aside and a new store took its place.
struct StoreSetAside {
  /// Else nothing of it could be read, as its key is gone or its first page is damaged.
  bool damaged = false;
  /// Orders and registrations that wait to be sent, carried into the new store.
  std::int64_t pending_carried = 0;
  /// Entries of the outbox that could not be read; none when not even how many could be told.
  std::optional<std::int64_t> entries_lost;
  /// Some drafts, or the order in progress, may be among what could not be read.
  bool values_lost = false;
  /// Queued orders whose entries could not be read while their copies were: saved drafts now, under their own ids and
  /// marked as ones that the server may hold. They are not among `entries_lost`.
  std::vector<zr_api::Draft> back_as_drafts;
};

/// A store that cannot be used, or only read, for a reason other than damage: its folder is another user's, say, or
/// read-only. Such a file is not damage, and nothing of it is set aside: it is opened again later.
struct StoreRefused {
  /// Else it opened, and takes no writes.
  bool unopened = true;
  std::string error;
};

/// Null, with the reason logged, when it does not open. A key that is not 64 hexadecimal digits counts as none.
/// While tasks of an earlier sign-in still hold the same file, it gives the store that they hold.
std::shared_ptr<UserStore> open_store(const std::filesystem::path& path, const std::optional<std::string>& key,
                                      std::optional<StoreSetAside>* set_aside = nullptr,
                                      std::optional<StoreRefused>* refused = nullptr);

/// Why the store takes no writes; none when it does, or when there is none. It waits for other work on the store.
std::optional<std::string> write_refusal(const Backend& backend);
/// The same of the store as it is open now, which is not taken anew when the cause has gone.
std::optional<std::string> write_refusal_as_open(const Backend& backend);

/// Reads the whole store, which opening checked only in part, while the screens go on with it. A damaged store is set
/// aside and replaced, with what could be read of it and every kept value; then it tells what happened. It blocks
/// until done or stopped, as the program ends without waiting for it: the next opening checks again.
std::optional<StoreSetAside> check_store(const Backend& backend, std::stop_token stop = {});

/// Before the program ends: stops the checks that run, and waits for the kept values of every open store, also those of
/// users who have signed out.
void flush_open_stores(std::chrono::milliseconds timeout = std::chrono::seconds(2));

/// Whether room is kept beside the store for a disk that fills up. A disk with too little free space keeps none: what
/// it then refuses is lost if the program ends before there is room again.
bool has_room_for_a_full_disk(const Backend& backend);

/// The orders and registrations in the outbox. It waits for other work on the store.
std::optional<std::uint64_t> pending_count(const Backend& backend);

/// Keeps the branches of the account's profile, for searches and for starts without a connection.
void set_account_branches(const Backend& backend, const std::vector<zr_core::Branch>& branches);
/// None until a profile has arrived on this machine.
std::optional<std::vector<zr_core::Branch>> account_branches(const Backend& backend);

}  // namespace zr_offline
