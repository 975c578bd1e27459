#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "zr_api/types/account.h"
#include "zr_base/result.h"

/// The secrets: the kept sign-in, and the key of each user's store.
namespace zr_session::vault {

struct VaultError {
  std::string text() const { return "the credential store failed: " + cause; }

  std::string cause;
};

template <class T = void>
using VaultResult = zr_base::Result<T, VaultError>;

class Vault {
 public:
  virtual ~Vault() = default;

  virtual VaultResult<std::optional<std::string>> get(const std::string& name) = 0;
  virtual VaultResult<> set(const std::string& name, const std::string& text) = 0;
  /// An entry that is not there counts as removed.
  virtual VaultResult<> remove(const std::string& name) = 0;
};

/// The system's secret store.
class KeyringVault final : public Vault {
 public:
  VaultResult<std::optional<std::string>> get(const std::string& name) override;
  VaultResult<> set(const std::string& name, const std::string& text) override;
  VaultResult<> remove(const std::string& name) override;
};

/// For a performance tour, which must neither read nor change the real credentials.
class MemoryVault : public Vault {
 public:
  VaultResult<std::optional<std::string>> get(const std::string& name) override;
  VaultResult<> set(const std::string& name, const std::string& text) override;
  VaultResult<> remove(const std::string& name) override;

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> entries_;
};

/// The user's key as 64 hexadecimal digits. A new one is made when none is kept, and given out only once it reads back.
VaultResult<std::string> store_key(Vault& vault, const std::string& user_id);

/// None also when what is kept no longer parses.
VaultResult<std::optional<zr_api::Session>> read_session(Vault& vault);
VaultResult<> keep_session(Vault& vault, const zr_api::Session& session);
/// When the entry cannot be removed it is emptied. After a failure the next start signs the user in again.
VaultResult<> forget_session(Vault& vault);

}  // namespace zr_session::vault
