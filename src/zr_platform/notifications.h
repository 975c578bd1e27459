#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "zr_base/result.h"

namespace zr_platform {

/// Under which name and picture the system shows a program's notifications.
struct NotificationIdentity {
  std::string id;
  std::string display_name;
  std::filesystem::path icon;
};

struct Notification {
  std::string title;
  std::optional<std::string> text;

  bool operator==(const Notification&) const = default;
};

zr_base::Result<> register_notification_identity(const NotificationIdentity& identity);

/// Blocks until the system has taken it.
zr_base::Result<> show_notification(const std::string& identity, const Notification& notification);

}  // namespace zr_platform
