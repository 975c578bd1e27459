#pragma once

#include <atomic>
#include <cstring>

#include <sqlite3.h>

#include "support/forwarding_file.h"

namespace zr_test {

/// A disk that fills up when told: while it is full, every write to a file that the engine opened after it was made
/// fails as a full disk's does, the log's and the store's alike, and every read goes on. Later files take it too, for
/// it stands in for the engine's own way to the files.
class FullDisk {
 public:
  FullDisk() {
    static const bool registered = [] {
      real() = sqlite3_vfs_find(nullptr);
      vfs() = shim_of(*real(), "full-disk", static_cast<int>(sizeof(File)), open);
      return true;
    }();
    (void)registered;
    sqlite3_vfs_register(&vfs(), 1);
  }
  /// Files already open keep their way to the disk, which is emptied again.
  ~FullDisk() {
    empty();
    sqlite3_vfs_register(real(), 1);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  void fill() { is_full() = true; }
  void empty() { is_full() = false; }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };

  static sqlite3_vfs& vfs() {
    static sqlite3_vfs shim{};
    return shim;
  }
  static sqlite3_vfs*& real() {
    static sqlite3_vfs* base = nullptr;
    return base;
  }
  static std::atomic<bool>& is_full() {
    static std::atomic<bool> full = false;
    return full;
  }
  static sqlite3_file* real_of(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
    auto* shim = reinterpret_cast<File*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    const int code = real()->xOpen(real(), name, shim->real, flags, out_flags);
    shim->base.pMethods = shim->real->pMethods ? &methods() : nullptr;
    return code;
  }

  static const sqlite3_io_methods& methods() {
    static const sqlite3_io_methods forwarding = [] {
      sqlite3_io_methods m = forwarding_methods<&real_of>();
      m.xWrite = [](sqlite3_file* f, const void* from, int amount, sqlite3_int64 offset) {
        if (is_full()) return SQLITE_FULL;
        return real_of(f)->pMethods->xWrite(real_of(f), from, amount, offset);
      };
      return m;
    }();
    return forwarding;
  }
};

}  // namespace zr_test
