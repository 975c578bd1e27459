/*
 * Works out the user's configuration and data folders from the environment, and makes a private
 * temporary folder. known_folders reports both folders or nothing.
 */
#include "zr_platform/folders.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "zr_platform/environment.h"
#include "zr_platform/linux/posix.h"

namespace zr_platform {
namespace {

// A relative value counts as unset: XDG_CONFIG_HOME=conf with HOME=/home/a gives /home/a/.config.
std::optional<std::filesystem::path> base_folder(const char* variable, const char* under_home) {
  if (auto named = environment_path(variable); named && named->is_absolute()) return named;
  if (const auto home = environment_path("HOME"); home && home->is_absolute()) return *home / under_home;
  return std::nullopt;
}

}  // namespace

std::optional<KnownFolders> known_folders() {
  const auto roaming = base_folder("XDG_CONFIG_HOME", ".config");
  const auto local = base_folder("XDG_DATA_HOME", ".local/share");
  if (!roaming || !local) return std::nullopt;
  return KnownFolders{*roaming, *local};
}

zr_base::Result<std::filesystem::path> private_temp_folder(std::string_view name) {
  std::error_code error;
  const auto path = std::filesystem::temp_directory_path(error) / name;
  if (error) return zr_base::fail(error.message());
  if (mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) return zr_base::fail(error_text());

  // One descriptor serves the owner check and the mode change, so both concern the same folder
  // even if the name comes to lead elsewhere meanwhile. O_NOFOLLOW refuses a link.
  const Descriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!folder || fstat(folder.get(), &status) != 0) return zr_base::fail(error_text());
  if (status.st_uid != geteuid()) return zr_base::fail("the temporary folder is another user's");
  // mkdir leaves an existing folder's mode as it was, so it is set here.
  if (fchmod(folder.get(), S_IRWXU) != 0) return zr_base::fail(error_text());
  return path;
}

}  // namespace zr_platform
