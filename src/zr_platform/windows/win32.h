#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zr_base/result.h"

/// What the Windows side's sources share.
namespace zr_platform {

std::wstring widen(std::string_view utf8);
/// None when a surrogate stands alone.
std::optional<std::string> narrow(std::wstring_view utf16);

std::string error_text(DWORD code = GetLastError());

template <auto Release>
struct Releaser {
  template <class T>
  void operator()(T* resource) const {
    Release(resource);
  }
};

using Handle = std::unique_ptr<void, Releaser<CloseHandle>>;
template <class T>
using LocalMemory = std::unique_ptr<T, Releaser<LocalFree>>;

/// Empty for either of the two values by which Windows means "no handle".
inline Handle own(HANDLE handle) { return Handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle); }

/// A security descriptor that makes this user the owner and admits nobody else.
zr_base::Result<LocalMemory<void>> only_this_user();
/// The handle needs READ_CONTROL.
bool owned_by_this_user(HANDLE object);

}  // namespace zr_platform
