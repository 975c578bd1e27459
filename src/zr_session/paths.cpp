/*
 * Builds the paths of the user's files by joining names, without looking at the disk. A `Folders`
 * comes first, from the system's known folders or a given root, and the file functions then add
 * their names to its config or data folder.
 */
#include "zr_session/paths.h"

#include "zr_base/text.h"
#include "zr_platform/folders.h"

namespace zr_session::paths {

using std::filesystem::path;

std::optional<Folders> Folders::locate() {
  const auto known = zr_platform::known_folders();
  if (!known) return std::nullopt;
  const auto project = path("Corvanta Redovoriz") / product_title;
  auto folders = under(known->local / project);
  // The config path made under the local folder is replaced here, while data and cache stay local.
  folders.config = under(known->roaming / project).config;
  return folders;
}

Folders Folders::under(const path& root) { return {root / "config", root / "data", root / "cache"}; }

path monitoring_json(const Folders& folders) { return folders.config / "monitoring.json"; }
path preferences_json(const Folders& folders) { return folders.config / "preferences.json"; }
path stock_alerts_json(const Folders& folders) { return folders.config / "stock-alerts.json"; }
path notices_json(const Folders& folders) { return folders.config / "notices.json"; }
path order_drafts_json(const Folders& folders) { return folders.data / "order-drafts.json"; }
path order_in_progress_json(const Folders& folders) { return folders.data / "order-in-progress.json"; }

path store_file(const Folders& folders, std::string_view user_id) {
  std::string name;
  // Dropping slashes and dots keeps the name a single path component: "ab/c.1" gives
  // "abc1.sqlite".
  for (const char c : user_id)
    if (zr_base::text::is_ascii_letter(c) || zr_base::text::is_ascii_digit(c) || c == '-') name += c;
  return folders.data / "stores" / (name + ".sqlite");
}

}  // namespace zr_session::paths
