#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "zr_base/log.h"

namespace zr_test {

/// While it lives, it is the log's one observer.
class LogCapture {
 public:
  explicit LogCapture(zr_base::log::Level least = zr_base::log::Level::Info) {
    zr_base::log::observe([this, least](const zr_base::log::Event& event) {
      const std::lock_guard lock(mutex_);
      if (event.level >= least) messages_.emplace_back(event.message);
    });
  }
  ~LogCapture() { zr_base::log::observe({}); }

  /// The messages since the last call.
  std::vector<std::string> take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> messages_;
};

}  // namespace zr_test
