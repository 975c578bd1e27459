#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "zr_base/result.h"

/// Failures are the system's own texts.
namespace zr_platform {

/// None when there is no such file.
zr_base::Result<std::optional<std::string>> read_file(const std::filesystem::path& path);

struct FileRefused {
  enum class Why {
    /// The system's text says why.
    Unreadable,
    /// The name leads to a folder.
    Folder,
    /// The name leads to what is no file: a device, a pipe, a socket.
    NotAFile,
    /// Larger than it may be.
    TooLarge,
  };

  Why why = Why::Unreadable;
  std::string text;
};

/// A file that the user picked, read only when it is a file of at most `most_bytes`. Asked of the handle once it is
/// open, so that no name can lead to a device, a pipe or a folder, which would be read for ever or wait for ever;
/// a file that grows while it is read is refused at the bound.
zr_base::Result<std::string, FileRefused> read_picked_file(const std::filesystem::path& path, std::uint64_t most_bytes);

enum class Readers {
  Everyone,
  /// Where the system has other users that could read it, only the user (on Linux, a file of mode 0600).
  TheUser,
};

/// Creates the file or replaces its content in place, and waits until the disk has it.
zr_base::Result<> write_file(const std::filesystem::path& path, std::string_view bytes,
                             Readers readers = Readers::Everyone);

/// Makes the folder and its missing parents, those for the user alone (on Linux, of mode 0700).
zr_base::Result<> make_private_folders(const std::filesystem::path& path);

/// Takes from others the rights to a file or folder that exists, which leaves its user's own rights as they are (on
/// Linux, clears the group's and others' bits). A missing path is no failure.
zr_base::Result<> keep_from_others(const std::filesystem::path& path);

/// Moves a file over another in one step that survives a power cut.
zr_base::Result<> move_file(const std::filesystem::path& from, const std::filesystem::path& to);

/// Makes the missing folders, writes the name followed by ".partial", and moves that over the file. Whatever happens,
/// the file holds either all of the old bytes or all of the new. The program keeps its own files this way, so the
/// file and the folders it makes are for the user alone.
zr_base::Result<> replace_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace zr_platform
