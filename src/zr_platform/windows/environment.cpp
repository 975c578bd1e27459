#include "zr_platform/environment.h"

#include "zr_platform/windows/win32.h"

#include <shellapi.h>

#include <span>

namespace zr_platform {
namespace {

/// The most that Windows allows for a variable or a path.
constexpr DWORD longest_text = 32768;

}  // namespace

std::optional<std::filesystem::path> environment_path(const std::string& name) {
  const auto wide_name = widen(name);
  std::wstring value(longest_text, L'\0');
  SetLastError(ERROR_SUCCESS);
  value.resize(GetEnvironmentVariableW(wide_name.c_str(), value.data(), longest_text));
  if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  return value;
}

std::optional<std::string> environment(const std::string& name) {
  const auto value = environment_path(name);
  return value ? narrow(value->native()) : std::nullopt;
}

void set_environment(const std::string& name, const std::optional<std::string>& value) {
  const auto wide_name = widen(name);
  const auto wide_value = widen(value.value_or(""));
  // The C library keeps a copy of its own, which other libraries read and which cannot hold an empty value.
  _wputenv_s(wide_name.c_str(), wide_value.c_str());
  SetEnvironmentVariableW(wide_name.c_str(), value ? wide_value.c_str() : nullptr);
}

std::vector<std::string> arguments() {
  int count = 0;
  const LocalMemory<wchar_t*> wide(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> all;
  for (const wchar_t* argument : std::span(wide.get(), count)) all.push_back(narrow(argument).value_or(""));
  return all;
}

zr_base::Result<std::filesystem::path> executable_path() {
  std::wstring path(longest_text, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), longest_text));
  if (path.empty()) return zr_base::fail(error_text());
  return path;
}

std::string_view system_name() { return "Windows"; }

}  // namespace zr_platform
