#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include <sqlite3.h>

#include "support/forwarding_file.h"

namespace zr_test {

/// A folder whose rights the system takes from the program, as one of another user or one that is read-only, as the
/// engine meets it: while refused, a database file there does not open, or opens to be read only. Tests run with every
/// right, which the system's own refusals would not take from them. Files already open keep their way, and so does
/// what the engine shares between the connections of one file: while one that opened read-only is open, a file that
/// is opened again beside it, rights given back, is read-only too, as its shared memory is.
class RefusedFolder {
 public:
  /// `Creating`: the folder itself is read-only too, as its files are under `Writing`, so that no file can be made in
  /// it, as the engine's log beside the store once the last connection removed it.
  enum class Refusal { None, Opening, Writing, Creating };

  RefusedFolder() {
    static const bool registered = [] {
      real() = sqlite3_vfs_find(nullptr);
      vfs() = shim_of(*real(), "refused-folder", static_cast<int>(sizeof(File)), open);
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
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    /// Of a file opened read-only, counted among `read_only_open` until it closes. It lasts as long as the file.
    const char* read_only_name;
  };
  struct ReadOnlyOpen {
    std::mutex mutex;
    std::map<std::string, int> by_name;
  };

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
  static ReadOnlyOpen& read_only_open() {
    static ReadOnlyOpen open;
    return open;
  }
  static sqlite3_file* real_of(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

  /// Whether the file is to open read-only, counted so if it is.
  static bool opens_read_only(const char* name) {
    auto& open = read_only_open();
    const std::lock_guard lock(open.mutex);
    auto& count = open.by_name[name];
    if (refusal_() != Refusal::Writing && refusal_() != Refusal::Creating && count == 0) return false;
    ++count;
    return true;
  }

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    auto* shim = reinterpret_cast<File*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->read_only_name = nullptr;
    if (flags & SQLITE_OPEN_MAIN_DB) {
      if (refusal_() == Refusal::Opening) return SQLITE_CANTOPEN;
      // As the engine opens a file that it may not write.
      if (name && opens_read_only(name)) {
        shim->read_only_name = name;
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
      }
    } else if (int exists = 0; refusal_() == Refusal::Creating && name &&
                               real()->xAccess(real(), name, SQLITE_ACCESS_EXISTS, &exists) == SQLITE_OK && !exists) {
      return SQLITE_CANTOPEN;
    }
    const int code = real()->xOpen(real(), name, shim->real, flags, out_flags);
    shim->base.pMethods = shim->real->pMethods ? &methods() : nullptr;
    if (!shim->base.pMethods) closed(*shim);
    return code;
  }

  static void closed(File& file) {
    if (!file.read_only_name) return;
    auto& open = read_only_open();
    const std::lock_guard lock(open.mutex);
    --open.by_name[file.read_only_name];
    file.read_only_name = nullptr;
  }

  static const sqlite3_io_methods& methods() {
    static const sqlite3_io_methods forwarding = [] {
      sqlite3_io_methods m = forwarding_methods<&real_of>();
      m.xClose = [](sqlite3_file* f) {
        const int code = real_of(f)->pMethods->xClose(real_of(f));
        closed(*reinterpret_cast<File*>(f));
        return code;
      };
      return m;
    }();
    return forwarding;
  }
};

}  // namespace zr_test
