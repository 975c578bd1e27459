#include "zr_platform/files.h"

namespace zr_platform {

zr_base::Result<> replace_file(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (error) return zr_base::fail(error.message());

  auto partial = path;
  partial += ".partial";
  ZR_TRY(write_file(partial, bytes));
  return move_file(partial, path);
}

}  // namespace zr_platform
