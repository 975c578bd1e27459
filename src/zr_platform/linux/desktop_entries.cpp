// Starting with the system and the notifications' identity are both desktop entries here.

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_platform/autostart.h"
#include "zr_platform/environment.h"
#include "zr_platform/files.h"
#include "zr_platform/folders.h"
#include "zr_platform/markup.h"
#include "zr_platform/notifications.h"
#include "zr_platform/process.h"

namespace zr_platform {
namespace {

using std::filesystem::path;
using zr_base::Result;

// `base` picks which of the two known folders holds the entry.
Result<path> entry_file(path KnownFolders::*base, const char* folder, const std::string& name) {
  const auto folders = known_folders();
  if (!folders) return zr_base::fail("the user has no home folder");
  return (*folders).*base / folder / (name + ".desktop");
}

Result<path> autostart_file(const std::string& name) { return entry_file(&KnownFolders::roaming, "autostart", name); }

/// Escaped twice over: once as an argument, and once as the entry's text.
std::string quoted_program(const path& program) {
  std::string escaped;
  // The quoted argument needs a backslash before each of these four characters, and a percent sign
  // doubled, as a single one begins a field code in Exec.
  for (const char c : program.native()) {
    if (zr_base::text::contains("\"`$\\", {&c, 1})) escaped += '\\';
    if (c == '%') escaped += '%';
    escaped += c;
  }
  // The entry's text reads backslashes once more, so each is doubled: a dollar sign, `\$` after
  // the loop, ends as `\\$`, and a backslash in the path ends as four.
  return '"' + zr_base::text::replace_all(escaped, "\\", "\\\\") + '"';
}

/// `rest` continues the line of the command.
Result<> write_entry(const path& file, const std::string& name, const std::string& rest) {
  const auto program = quoted_program(ZR_TRY(executable_path()));
  return replace_file(file,
                      fmt::format("[Desktop Entry]\nType=Application\nName={}\nExec={}{}\n", name, program, rest));
}

}  // namespace

Result<> enable_autostart(const std::string& name, const std::string& option) {
  return write_entry(ZR_TRY(autostart_file(name)), name, " " + option);
}

Result<> disable_autostart(const std::string& name) {
  std::error_code error;
  // Removing an absent file sets no error, so that counts as success.
  std::filesystem::remove(ZR_TRY(autostart_file(name)), error);
  if (error) return zr_base::fail(error.message());
  return {};
}

Result<> register_notification_identity(const NotificationIdentity& identity) {
  // The leading line feed ends the Exec line, and the rest become keys of their own. The file is
  // named after the id, by which the hint in `show_notification` finds it.
  return write_entry(ZR_TRY(entry_file(&KnownFolders::local, "applications", identity.id)), identity.display_name,
                     "\nNoDisplay=true\nIcon=" + identity.icon.native());
}

Result<> show_notification(const std::string& identity, const Notification& notification) {
  // After "--" a title that begins with a dash is taken as text, not as an option.
  Command command{"notify-send", {"--hint=string:desktop-entry:" + identity, "--", notification.title}};
  // Notification servers may read markup in the body but not in the title, so only the body is
  // escaped.
  if (notification.text) command.arguments.push_back(escape_markup(*notification.text));
  if (ZR_TRY(run_process(command)) != 0) return zr_base::fail("the desktop refused the notification");
  return {};
}

}  // namespace zr_platform
