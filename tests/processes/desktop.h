#pragma once

#include <map>
#include <optional>
#include <string>

#include "zr_platform/process.h"

namespace zr_test {

/// Where the program can open its window: an X server of its own on Linux, the desktop that runs the test on Windows.
class Screen {
 public:
  Screen();

  /// What the program needs, besides its own variables, to open its window there.
  const std::map<std::string, std::string>& environment() const { return environment_; }

 private:
  std::optional<zr_platform::Child> server_;
  std::map<std::string, std::string> environment_;
};

/// Whether a process can have a loopback of its own, on which a stand-in can take the program's built-in address.
bool has_private_loopbacks();
/// Gives this process, and what it starts from now on, a loopback of its own. False when that was refused.
bool take_own_loopback();

}  // namespace zr_test
