#pragma once

#include <dlfcn.h>

#include <string>
#include <string_view>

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

/// Where a table of a library's functions keeps one of them, and the name that the library gives it.
template <class Table, class Function>
struct Symbol {
  Function* Table::*place;
  const char* name;
};

template <class Table, class Function>
Symbol<Table, Function> symbol(Function* Table::*place, const char* name) {
  return {place, name};
}

/// Opens the library and fills a table with the functions named, or tells which of them the library lacks.
template <class Table, class... Functions>
zr_base::Result<Table> load_functions(const char* library_name, Symbol<Table, Functions>... symbols) {
  const auto library = ZR_TRY(LoadedLibrary::open(library_name));
  Table found{};
  std::string_view missing;
  const auto take = [&](const auto& wanted) {
    if (!library.take(found.*wanted.place, wanted.name)) missing = wanted.name;
    return missing.empty();
  };
  if (!(take(symbols) && ...)) return zr_base::fail(std::string(library_name) + " lacks " + std::string(missing));
  return found;
}

}  // namespace zr_platform
