#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "zr_base/result.h"

namespace zr_platform {

/// Where the user's programs keep things.
struct KnownFolders {
  /// Follows the user from machine to machine.
  std::filesystem::path roaming;
  std::filesystem::path local;
};

std::optional<KnownFolders> known_folders();

/// The folder of this name in the temporary folder, made when absent. A link, or another user's folder, is refused:
/// what is written there is then run or opened.
zr_base::Result<std::filesystem::path> private_temp_folder(std::string_view name);

}  // namespace zr_platform
