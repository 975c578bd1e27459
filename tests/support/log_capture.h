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
      if (event.level < least) return;
      messages_.emplace_back(event.message);
      targets_.emplace_back(event.target);
    });
  }
  ~LogCapture() { zr_base::log::observe({}); }

  /// The messages since the last call.
  std::vector<std::string> take() {
    const std::lock_guard lock(mutex_);
    targets_.clear();
    return std::exchange(messages_, {});
  }

  /// The messages since the last call, each after its target and a blank.
  std::vector<std::string> take_with_targets() {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> taken;
    for (std::size_t at = 0; at < messages_.size(); ++at) taken.push_back(targets_[at] + " " + messages_[at]);
    messages_.clear();
    targets_.clear();
    return taken;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> messages_;
  std::vector<std::string> targets_;
};

}  // namespace zr_test
