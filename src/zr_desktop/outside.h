#pragma once

#include <functional>

#include "zr_platform/autostart.h"
#include "zr_platform/launch.h"
#include "zr_platform/notifications.h"
#include "zr_platform/process.h"

namespace zr_desktop {

/// Every act by which the program reaches out onto the user's desktop.
struct Outside {
  std::function<decltype(zr_platform::show_notification)> show_notification = zr_platform::show_notification;
  std::function<decltype(zr_platform::register_notification_identity)> register_notification_identity =
      zr_platform::register_notification_identity;
  std::function<decltype(zr_platform::launch_document)> launch_document = zr_platform::launch_document;
  std::function<decltype(zr_platform::launch_browser)> launch_browser = zr_platform::launch_browser;
  std::function<decltype(zr_platform::start_process)> start_process = zr_platform::start_process;
  std::function<decltype(zr_platform::enable_autostart)> enable_autostart = zr_platform::enable_autostart;
  std::function<decltype(zr_platform::disable_autostart)> disable_autostart = zr_platform::disable_autostart;
};

/// Tests assign to it, while no task runs.
inline Outside& outside() {
  static Outside acts;
  return acts;
}

}  // namespace zr_desktop
