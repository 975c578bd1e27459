#include "zr_desktop/system_notice.h"

#include "zr_base/log.h"
#include "zr_desktop/outside.h"
#include "zr_platform/files.h"
#include "zr_session/paths.h"

namespace zr_desktop::system_notice {
namespace {

constexpr const char* log_target = "zr_desktop::system_notice";
constexpr const char* identity = "CorvantaRedovoriz.VererivuVuvida";

}  // namespace

void register_identity(const std::filesystem::path& cache_folder, std::string_view icon_png) {
  const auto icon = cache_folder / "notification-icon.png";
  const auto registered = zr_platform::replace_file(icon, icon_png).and_then([&] {
    return outside().register_notification_identity({identity, std::string(zr_session::paths::product_title), icon});
  });
  if (!registered)
    zr_base::log::warn(log_target, "the notifications' name was not registered", {{"error", registered.error()}});
}

zr_gui::Effect show_task(std::string title, std::optional<std::string> text) {
  const zr_platform::Notification notification{std::move(title), std::move(text)};
  return zr_gui::in_background([notification](std::stop_token) {
    if (const auto shown = outside().show_notification(identity, notification); !shown)
      zr_base::log::warn(log_target, "the notification was not shown", {{"error", shown.error()}});
  });
}

}  // namespace zr_desktop::system_notice
