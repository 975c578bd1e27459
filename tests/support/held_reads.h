#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sqlite3.h>

namespace zr_test {

/// A disk whose reads wait while they are held, so that a test can act while a long read is under way. Only files
/// that the engine opens after it was made take it: a store already open reads on as ever.
class HeldReads {
 public:
  HeldReads() {
    static const bool registered = [] {
      auto& shim = vfs();
      shim = *sqlite3_vfs_find(nullptr);
      real() = sqlite3_vfs_find(nullptr);
      shim.szOsFile = static_cast<int>(sizeof(File)) + real()->szOsFile;
      shim.zName = "held-reads";
      shim.pAppData = nullptr;
      shim.xOpen = open;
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
      sqlite3_io_methods m{};
      m.iVersion = 3;
      m.xClose = [](sqlite3_file* f) { return real_of(f)->pMethods->xClose(real_of(f)); };
      m.xRead = [](sqlite3_file* f, void* into, int amount, sqlite3_int64 offset) {
        wait_while_held();
        return real_of(f)->pMethods->xRead(real_of(f), into, amount, offset);
      };
      m.xWrite = [](sqlite3_file* f, const void* from, int amount, sqlite3_int64 offset) {
        return real_of(f)->pMethods->xWrite(real_of(f), from, amount, offset);
      };
      m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        return real_of(f)->pMethods->xTruncate(real_of(f), size);
      };
      m.xSync = [](sqlite3_file* f, int flags) { return real_of(f)->pMethods->xSync(real_of(f), flags); };
      m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        return real_of(f)->pMethods->xFileSize(real_of(f), size);
      };
      m.xLock = [](sqlite3_file* f, int level) { return real_of(f)->pMethods->xLock(real_of(f), level); };
      m.xUnlock = [](sqlite3_file* f, int level) { return real_of(f)->pMethods->xUnlock(real_of(f), level); };
      m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
      };
      m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
      };
      m.xSectorSize = [](sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); };
      m.xDeviceCharacteristics = [](sqlite3_file* f) {
        return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f));
      };
      m.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return real_of(f)->pMethods->xShmMap(real_of(f), page, size, extend, out);
      };
      m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
      };
      m.xShmBarrier = [](sqlite3_file* f) { real_of(f)->pMethods->xShmBarrier(real_of(f)); };
      m.xShmUnmap = [](sqlite3_file* f, int remove) { return real_of(f)->pMethods->xShmUnmap(real_of(f), remove); };
      m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return real_of(f)->pMethods->xFetch(real_of(f), offset, amount, out);
      };
      m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return real_of(f)->pMethods->xUnfetch(real_of(f), offset, page);
      };
      return m;
    }();
    return forwarding;
  }
};

}  // namespace zr_test
