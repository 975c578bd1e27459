#pragma once

#include <optional>
#include <string>

#include "zr_base/result.h"

/// The user's secret store: the Credential Manager on Windows, the Secret Service on Linux.
namespace zr_platform {

struct SecretName {
  std::string service;
  std::string user;
};

/// None only when there surely is no such entry; one that cannot be read is a failure.
zr_base::Result<std::optional<std::string>> read_secret(const SecretName& name);
zr_base::Result<> write_secret(const SecretName& name, const std::string& text);
/// An entry that is not there counts as removed.
zr_base::Result<> remove_secret(const SecretName& name);

}  // namespace zr_platform
