#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "zr_base/result.h"

namespace zr_platform {

/// None when the variable is absent or its value is not Unicode.
std::optional<std::string> environment(const std::string& name);
/// The value verbatim, whatever it holds. None only when the variable is absent.
std::optional<std::filesystem::path> environment_path(const std::string& name);
/// None removes the variable. Not while other threads read the environment.
void set_environment(const std::string& name, const std::optional<std::string>& value);

/// The command line, the program's own path first. An argument that is not Unicode is empty.
std::vector<std::string> arguments();
zr_base::Result<std::filesystem::path> executable_path();

/// "Windows" or "Linux"
std::string_view system_name();

}  // namespace zr_platform
