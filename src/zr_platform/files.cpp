#include "zr_platform/files.h"

namespace zr_platform {

zr_base::Result<> replace_file(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) ZR_TRY(make_private_folders(path.parent_path()));
  auto partial = path;
  partial += ".partial";
  ZR_TRY(write_file(partial, bytes, Readers::TheUser));
  return move_file(partial, path);
}

}  // namespace zr_platform
