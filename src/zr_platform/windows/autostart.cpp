/*
 * Starts the program at the user's logon through a value under the Run key, which holds the
 * command line.
 */
#include "zr_platform/autostart.h"

#include "zr_platform/environment.h"
#include "zr_platform/windows/registry.h"

namespace zr_platform {
namespace {

constexpr const wchar_t* run_key = LR"(Software\Microsoft\Windows\CurrentVersion\Run)";

}  // namespace

zr_base::Result<> enable_autostart(const std::string& name, const std::string& option) {
  const auto key = ZR_TRY(open_user_key(run_key));
  const auto program = ZR_TRY(executable_path());
  // The quotes keep a path with spaces in one piece, apart from the option.
  return write_string_value(key, widen(name), L'"' + program.native() + L"\" " + widen(option));
}

zr_base::Result<> disable_autostart(const std::string& name) {
  const auto key = ZR_TRY(open_user_key(run_key));
  const auto value = widen(name);
  DWORD type = REG_NONE;
  const auto status = RegQueryValueExW(key.get(), value.c_str(), nullptr, &type, nullptr, nullptr);
  // A missing value counts as disabled already, and one that is not a string is left alone.
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
  return registry_result(RegDeleteValueW(key.get(), value.c_str()));
}

}  // namespace zr_platform
