/*
 * Finds the user's two application data folders and makes a private temporary folder. The first
 * job asks the shell for both paths and gives the pair or nothing. The second creates the folder
 * or takes one that is already there, then opens it and checks through that one handle that it is
 * a plain folder of this user's.
 */
#include "zr_platform/folders.h"

#include "zr_base/path.h"
#include "zr_platform/windows/win32.h"

#include <shlobj.h>

namespace zr_platform {
namespace {

using zr_base::fail;

std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id) {
  wchar_t* text = nullptr;
  const auto status = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &text);
  // Held before the status is looked at, because the shell's buffer is the caller's to free even
  // when the call fails.
  const std::unique_ptr<wchar_t, Releaser<CoTaskMemFree>> held(text);
  if (FAILED(status)) return std::nullopt;
  return text;
}

}  // namespace

std::optional<KnownFolders> known_folders() {
  const auto local = known_folder(FOLDERID_LocalAppData);
  const auto roaming = known_folder(FOLDERID_RoamingAppData);
  if (!roaming || !local) return std::nullopt;
  return KnownFolders{*roaming, *local};
}

zr_base::Result<std::filesystem::path> private_temp_folder(std::string_view name) {
  std::error_code error;
  const auto path = std::filesystem::temp_directory_path(error) / zr_base::to_path(name);
  if (error) return fail(error.message());
  const auto descriptor = ZR_TRY(only_this_user());
  SECURITY_ATTRIBUTES security{sizeof security, descriptor.get(), FALSE};
  // A folder that already exists is no error, since an earlier call may have made it.
  if (!CreateDirectoryW(path.c_str(), &security) && GetLastError() != ERROR_ALREADY_EXISTS) return fail(error_text());

  // Backup semantics let CreateFileW open a directory, and the reparse flag opens a link itself,
  // not its target.
  const auto folder =
      own(CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION found;
  if (!folder || !GetFileInformationByHandle(folder.get(), &found)) return fail(error_text());
  // Of the two bits only the directory's may be set: a junction has both and fails, a plain file
  // has neither.
  if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != FILE_ATTRIBUTE_DIRECTORY)
    return fail("the temporary folder is a link or a file");
  if (!owned_by_this_user(folder.get())) return fail("the temporary folder is another user's");
  return path;
}

}  // namespace zr_platform
