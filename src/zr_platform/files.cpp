#include "zr_platform/files.h"

namespace zr_platform {

zr_base::Result<> replace_file(const std::filesystem::path& path, std::string_view bytes) {
  if (path.has_parent_path()) ZR_TRY(make_private_folders(path.parent_path()));
  auto partial = path;
  partial += ".partial";
  auto replaced = write_file(partial, bytes, Readers::TheUser).and_then([&] { return move_file(partial, path); });
  // What a full disk cut short is of no use, and would otherwise stay beside the file for good.
  if (!replaced) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
  }
  return replaced;
}

}  // namespace zr_platform
