#pragma once

#include <chrono>
#include <filesystem>

#include "zr_core/orders.h"
#include "zr_desktop/offline/backend.h"

/// The signed-in user's store, as the shell deals with it. Without a store each of these has nothing to give.
namespace zr_desktop::offline {

/// Null, with the reason logged, when it does not open. A key that is not 64 hexadecimal digits counts as none.
/// While tasks of an earlier sign-in still hold the same file, it gives the store that they hold.
std::shared_ptr<UserStore> open_store(const std::filesystem::path& path, const std::optional<std::string>& key);

/// Before the program ends: waits for the kept values of every open store, also those of users who have signed out.
void flush_open_stores(std::chrono::milliseconds timeout = std::chrono::seconds(2));

/// The orders and registrations in the outbox. It waits for other work on the store.
std::optional<std::uint64_t> pending_count(const Backend& backend);

/// Keeps the branches of the account's profile, for searches and for starts without a connection.
void set_account_branches(const Backend& backend, const std::vector<zr_core::Branch>& branches);
/// None until a profile has arrived on this machine.
std::optional<std::vector<zr_core::Branch>> account_branches(const Backend& backend);

}  // namespace zr_desktop::offline
