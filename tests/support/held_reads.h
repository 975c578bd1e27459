#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sqlite3.h>

#include "support/forwarding_file.h"

namespace zr_test {

/// A disk whose reads wait while they are held, so that a test can act while a long read is under way. Only files
/// that the engine opens after it was made take it: a store already open reads on as ever.
class HeldReads {
 public:
  HeldReads() {
    static const bool registered = [] {
      real() = sqlite3_vfs_find(nullptr);
      vfs() = shim_of(*real(), "held-reads", static_cast<int>(sizeof(File)), open);
      return true;
    }();
    (void)registered;
    sqlite3_vfs_register(&vfs(), 1);
  }
  /// Files already open keep their way to the disk, which lets their reads go.
  ~HeldReads() {
    release();
    sqlite3_vfs_register(real(), 1);
  }
  HeldReads(const HeldReads&) = delete;
  HeldReads& operator=(const HeldReads&) = delete;

  void hold() {
    const std::lock_guard lock(state().mutex);
    state().held = true;
  }
  void release() {
    {
      const std::lock_guard lock(state().mutex);
      state().held = false;
    }
    state().changed.notify_all();
  }
  /// Whether a read has come to wait within that time.
  bool reached(std::chrono::milliseconds within) {
    std::unique_lock lock(state().mutex);
    return state().changed.wait_for(lock, within, [] { return state().waiting > 0; });
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    int waiting = 0;
  };

  static sqlite3_vfs& vfs() {
    static sqlite3_vfs shim{};
    return shim;
  }
  static sqlite3_vfs*& real() {
    static sqlite3_vfs* base = nullptr;
    return base;
  }
  static State& state() {
    static State one;
    return one;
  }
  static sqlite3_file* real_of(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

  static void wait_while_held() {
    std::unique_lock lock(state().mutex);
    ++state().waiting;
    state().changed.notify_all();
    state().changed.wait(lock, [] { return !state().held; });
    --state().waiting;
  }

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
      m.xRead = [](sqlite3_file* f, void* into, int amount, sqlite3_int64 offset) {
        wait_while_held();
        return real_of(f)->pMethods->xRead(real_of(f), into, amount, offset);
      };
      return m;
    }();
    return forwarding;
  }
};

}  // namespace zr_test
