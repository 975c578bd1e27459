/*
 * Answers questions about the process from the C environment and from /proc/self. Text that is not
 * UTF-8 is withheld, except from `environment_path`, since a Linux path may hold any bytes.
 */
#include "zr_platform/environment.h"

#include <cstdlib>
#include <fstream>

#include "zr_base/text.h"

namespace zr_platform {

std::optional<std::string> environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value || !zr_base::text::is_utf8(value)) return std::nullopt;
  return value;
}

std::optional<std::filesystem::path> environment_path(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return value;
}

void set_environment(const std::string& name, const std::optional<std::string>& value) {
  value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
}

std::vector<std::string> arguments() {
  std::vector<std::string> all;
  std::ifstream command_line("/proc/self/cmdline");
  // Each argument ends with a NUL, which serves here as the line end. An unreadable one is kept as
  // an empty string, so that those after it keep their positions.
  for (std::string argument; std::getline(command_line, argument, '\0');)
    all.push_back(zr_base::text::is_utf8(argument) ? argument : "");
  return all;
}

zr_base::Result<std::filesystem::path> executable_path() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return zr_base::fail(error.message());
  return path;
}

std::string_view system_name() { return "Linux"; }

}  // namespace zr_platform
