#pragma once

#include "zr_base/result.h"

namespace zr_desktop::autostart {

/// Starts the program with its window hidden.
inline constexpr const char* tray_option = "--tray";

/// Turning it on again renews the executable's path.
zr_base::Result<> set_start_with_windows(bool on);

}  // namespace zr_desktop::autostart
