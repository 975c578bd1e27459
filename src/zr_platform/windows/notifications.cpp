/*
 * Registers an application identity in the user's registry and shows toasts under it. A
 * notification is turned into an XML document, and a PowerShell script loads and shows it. Windows
 * takes the name and icon from the registered identity, so registration belongs before the first
 * toast.
 */
#include "zr_platform/notifications.h"

#include "zr_platform/markup.h"
#include "zr_platform/windows/powershell.h"
#include "zr_platform/windows/registry.h"

namespace zr_platform {
namespace {

// MinGW has no headers for the toast service, but PowerShell can reach it.
constexpr const char* toast_script =
    "$ErrorActionPreference = 'Stop'; "
    "$toast = [Windows.Data.Xml.Dom.XmlDocument, Windows.Data.Xml.Dom, ContentType = WindowsRuntime]::new(); "
    "$toast.LoadXml($env:ZR_TOAST_XML); "
    "[Windows.UI.Notifications.ToastNotificationManager, Windows.UI.Notifications, ContentType = WindowsRuntime]"
    "::CreateToastNotifier($env:ZR_TOAST_IDENTITY).Show([Windows.UI.Notifications.ToastNotification]::new($toast))";

// The title and text are escaped, or a title such as "A < B" would break the XML. Without a text
// the toast has the title's line alone.
std::string toast_document(const Notification& notification) {
  auto lines = "<text>" + escape_markup(notification.title) + "</text>";
  if (notification.text) lines += "<text>" + escape_markup(*notification.text) + "</text>";
  return R"(<toast><visual><binding template="ToastGeneric">)" + lines + "</binding></visual></toast>";
}

}  // namespace

zr_base::Result<> register_notification_identity(const NotificationIdentity& identity) {
  // Opening makes the key when it is absent and writing replaces old values, so registering again
  // just brings them up to date.
  const auto key = ZR_TRY(open_user_key(LR"(Software\Classes\AppUserModelId\)" + widen(identity.id)));
  ZR_TRY(write_string_value(key, L"DisplayName", widen(identity.display_name)));
  ZR_TRY(write_string_value(key, L"IconBackgroundColor", L"0"));
  return write_string_value(key, L"IconUri", identity.icon.native());
}

zr_base::Result<> show_notification(const std::string& identity, const Notification& notification) {
  const auto exit_code =
      run_powershell(toast_script, {{"ZR_TOAST_IDENTITY", identity}, {"ZR_TOAST_XML", toast_document(notification)}});
  // A failure to run PowerShell at all is passed on as it is; a nonzero code means that it ran and
  // the script stopped on an error.
  if (ZR_TRY(exit_code) != 0) return zr_base::fail("the toast service refused the notification");
  return {};
}

}  // namespace zr_platform
