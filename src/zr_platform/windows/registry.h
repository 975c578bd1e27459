/*
 * Opens keys under the current user's part of the registry and writes strings to them, with
 * failures given as readable text.
 */
#pragma once

#include "zr_platform/windows/win32.h"

namespace zr_platform {

using RegistryKey = std::unique_ptr<HKEY__, Releaser<RegCloseKey>>;

inline zr_base::Result<> registry_result(LSTATUS status) {
  // Registry calls return their error code and do not promise to set the last error, so the status
  // itself is translated.
  if (status != ERROR_SUCCESS) return zr_base::fail(error_text(status));
  return {};
}

/// Under HKEY_CURRENT_USER; made, with its parents, when absent.
inline zr_base::Result<RegistryKey> open_user_key(const std::wstring& path) {
  HKEY key = nullptr;
  ZR_TRY(registry_result(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_READ | KEY_WRITE, nullptr, &key, nullptr)));
  return RegistryKey(key);
}

inline zr_base::Result<> write_string_value(const RegistryKey& key, const std::wstring& name,
                                            const std::wstring& text) {
  // The size is in bytes and includes the closing zero: "abc" takes (3 + 1) * 2 = 8.
  return registry_result(RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                        (text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace zr_platform
