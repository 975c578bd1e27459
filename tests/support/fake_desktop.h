#pragma once

#include <mutex>

#include "zr_desktop/outside.h"

namespace zr_test {

/// While it lives, what the program would do to the user's desktop is written down here instead.
/// Read it once the workers have settled.
class FakeDesktop {
 public:
  struct Document {
    std::filesystem::path file;
    zr_platform::DocumentVerb verb;
  };

  FakeDesktop() {
    auto& acts = zr_desktop::outside();
    acts.show_notification = [this](auto&, auto& notification) { return note(notifications, notification); };
    acts.register_notification_identity = [this](auto& identity) { return note(identities, identity); };
    acts.launch_browser = [this](auto& url) { return note(links, url); };
    acts.start_process = [this](auto& command) { return note(started, command); };
    acts.enable_autostart = [this](auto&, auto&) { return note(autostart, true); };
    acts.disable_autostart = [this](auto&) { return note(autostart, false); };
    acts.launch_document = [this](auto& file, auto verb) {
      return note(documents, {file, verb}).map([&] { return has_printer || verb == zr_platform::DocumentVerb::Open; });
    };
  }
  ~FakeDesktop() { zr_desktop::outside() = {}; }

  /// Every act fails, after it is written down.
  bool refuses = false;
  bool has_printer = true;

  std::vector<zr_platform::Notification> notifications;
  std::vector<zr_platform::NotificationIdentity> identities;
  std::vector<Document> documents;
  std::vector<std::string> links;
  std::vector<zr_platform::Command> started;
  /// Each switching, on or off.
  std::vector<bool> autostart;

 private:
  template <class Act>
  zr_base::Result<> note(std::vector<Act>& acts, std::type_identity_t<Act> act) {
    const std::lock_guard lock(mutex_);
    acts.push_back(std::move(act));
    if (refuses) return zr_base::fail("refused");
    return {};
  }

  std::mutex mutex_;
};

}  // namespace zr_test
