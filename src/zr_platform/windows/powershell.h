#pragma once

#include "zr_platform/process.h"

namespace zr_platform {

/// Whatever comes from outside goes into `variables`, never into the script, so that it cannot change the command.
inline zr_base::Result<int> run_powershell(std::string script, std::map<std::string, std::string> variables) {
  return run_process(
      {"powershell", {"-NoProfile", "-NonInteractive", "-Command", std::move(script)}, std::move(variables)});
}

}  // namespace zr_platform
