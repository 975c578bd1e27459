/*
 * Keeps named secrets in the system's secret store or in a map in memory, and builds the store key
 * and the kept session on top. The free functions use only `get`, `set` and `remove`, so they work
 * the same way on either vault.
 */
#include "zr_session/vault.h"

#include "zr_base/log.h"
#include "zr_base/random.h"
#include "zr_base/record.h"
#include "zr_base/text.h"
#include "zr_platform/secrets.h"
#include "zr_session/paths.h"

namespace zr_session::vault {
namespace {

constexpr const char* log_target = "zr_session::vault";
constexpr const char* session_entry = "session";
constexpr std::size_t key_bytes = 32;

zr_platform::SecretName entry(const std::string& name) { return {std::string(paths::product_title), name}; }

VaultError with_cause(std::string cause) { return {std::move(cause)}; }

// Two digits stand for each byte, so 32 bytes need exactly 64 digits, in either case.
bool is_key(const std::string& text) {
  return text.size() == 2 * key_bytes && text.find_first_not_of("0123456789abcdefABCDEF") == text.npos;
}

}  // namespace

VaultResult<std::optional<std::string>> KeyringVault::get(const std::string& name) {
  return zr_platform::read_secret(entry(name)).map_error(with_cause);
}

VaultResult<> KeyringVault::set(const std::string& name, const std::string& text) {
  return zr_platform::write_secret(entry(name), text).map_error(with_cause);
}

VaultResult<> KeyringVault::remove(const std::string& name) {
  return zr_platform::remove_secret(entry(name)).map_error(with_cause);
}

VaultResult<std::optional<std::string>> MemoryVault::get(const std::string& name) {
  // The lock covers one call only: between a `set` and a later `get`, another thread may change
  // the entry.
  const std::lock_guard lock(mutex_);
  const auto found = entries_.find(name);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

VaultResult<> MemoryVault::set(const std::string& name, const std::string& text) {
  const std::lock_guard lock(mutex_);
  entries_[name] = text;
  return {};
}

VaultResult<> MemoryVault::remove(const std::string& name) {
  const std::lock_guard lock(mutex_);
  entries_.erase(name);
  return {};
}

VaultResult<std::string> store_key(Vault& vault, const std::string& user_id) {
  const auto name = "store-key." + user_id;
  // A kept text that is not a key counts as none and is overwritten below. A `get` that fails
  // returns its error instead, so an unreadable vault does not lead to a new key.
  if (const auto kept = ZR_TRY(vault.get(name)); kept && is_key(*kept)) return *kept;

  const auto key = zr_base::text::to_hex(zr_base::random_bytes(key_bytes));
  ZR_TRY(vault.set(name, key));
  // A key that was not really kept would differ at the next call, and whatever was made with this
  // one could not be opened.
  if (ZR_TRY(vault.get(name)) != key) return zr_base::fail(with_cause("the store key did not read back"));
  return key;
}

VaultResult<std::optional<zr_api::Session>> read_session(Vault& vault) {
  const auto text = ZR_TRY(vault.get(session_entry));
  if (!text) return std::nullopt;
  auto session = zr_base::from_json_text<zr_api::Session>(*text);
  if (session) return std::move(*session);
  zr_base::log::warn(log_target, "the kept session no longer parses; signing out", {{"error", session.error()}});
  return std::nullopt;
}

VaultResult<> keep_session(Vault& vault, const zr_api::Session& session) {
  return vault.set(session_entry, zr_base::to_json_text(session));
}

VaultResult<> forget_session(Vault& vault) {
  // The error of a failed removal is not passed on; the caller gets the result of the `set`.
  if (vault.remove(session_entry)) return {};
  return vault.set(session_entry, "");
}

}  // namespace zr_session::vault
