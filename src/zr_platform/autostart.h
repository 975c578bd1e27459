#pragma once

#include <string>

#include "zr_base/result.h"

namespace zr_platform {

/// From now on this executable is started, with the one option, when the user signs in to the system.
zr_base::Result<> enable_autostart(const std::string& name, const std::string& option);
/// Succeeds when there is nothing to remove.
zr_base::Result<> disable_autostart(const std::string& name);

}  // namespace zr_platform
