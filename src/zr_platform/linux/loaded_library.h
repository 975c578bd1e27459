#pragma once

#include <dlfcn.h>

#include <string>

#include "zr_base/result.h"

namespace zr_platform {

/// A shared library that the program opens when it first needs it rather than when it starts, so that the first frame
/// does not wait for it and for what it brings with it. It stays open until the process ends.
class LoadedLibrary {
 public:
  static zr_base::Result<LoadedLibrary> open(const char* name) {
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return zr_base::fail(std::string(dlerror()));
    return LoadedLibrary(handle);
  }

  /// Sets the function of this name, looked up in the library and in those that it needs, and tells whether it was
  /// there.
  template <class Function>
  bool take(Function*& function, const char* name) const {
    function = reinterpret_cast<Function*>(dlsym(handle_, name));
    return function != nullptr;
  }

 private:
  explicit LoadedLibrary(void* handle) : handle_(handle) {}

  void* handle_;
};

}  // namespace zr_platform
