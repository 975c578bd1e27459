#pragma once

#include <atomic>

#include <sqlite3.h>

#include "support/forwarding_file.h"

namespace zr_test {

/// A folder whose rights the system takes from the program, as one of another user or one that is read-only, as the
/// engine meets it: while refused, a database file there does not open, or opens to be read only. Tests run with every
/// right, which the system's own refusals would not take from them. Files already open keep their way.
class RefusedFolder {
 public:
  enum class Refusal { None, Opening, Writing };

  RefusedFolder() {
    static const bool registered = [] {
      real() = sqlite3_vfs_find(nullptr);
      vfs() = shim_of(*real(), "refused-folder", 0, open);
      return true;
    }();
    (void)registered;
    sqlite3_vfs_register(&vfs(), 1);
  }
  ~RefusedFolder() {
    refuse(Refusal::None);
    sqlite3_vfs_register(real(), 1);
  }
  RefusedFolder(const RefusedFolder&) = delete;
  RefusedFolder& operator=(const RefusedFolder&) = delete;

  void refuse(Refusal refusal) { refusal_() = refusal; }

 private:
  static sqlite3_vfs& vfs() {
    static sqlite3_vfs shim{};
    return shim;
  }
  static sqlite3_vfs*& real() {
    static sqlite3_vfs* base = nullptr;
    return base;
  }
  static std::atomic<Refusal>& refusal_() {
    static std::atomic<Refusal> refusal = Refusal::None;
    return refusal;
  }

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    if (flags & SQLITE_OPEN_MAIN_DB) {
      if (refusal_() == Refusal::Opening) return SQLITE_CANTOPEN;
      // As the engine opens a file that it may not write.
      if (refusal_() == Refusal::Writing)
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    return real()->xOpen(real(), name, file, flags, out_flags);
  }
};

}  // namespace zr_test
