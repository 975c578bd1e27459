/*
 * Reads whole files into memory, and writes and moves them, with Win32 failures turned into
 * results. A missing file is an empty answer to read_file, whereas read_picked_file gives a reason
 * for each refusal and keeps to a size limit.
 */
#include "zr_platform/files.h"

#include <array>

#include "zr_platform/windows/win32.h"

namespace zr_platform {

using zr_base::fail;

zr_base::Result<std::optional<std::string>> read_file(const std::filesystem::path& path) {
  const auto file = own(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  // Only these two errors mean that there is no file; others, such as a denied access, are
  // failures.
  if (!file && (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND)) return std::nullopt;
  if (!file) return fail(error_text());

  std::string bytes;
  std::array<char, 65536> block;
  for (DWORD count = 0; ReadFile(file.get(), block.data(), block.size(), &count, nullptr);) {
    // At the end of a file ReadFile succeeds with a count of zero, so the loop's own end means a
    // failed read.
    if (count == 0) return bytes;
    bytes.append(block.data(), count);
  }
  return fail(error_text());
}

zr_base::Result<std::string, FileRefused> read_picked_file(const std::filesystem::path& path,
                                                           std::uint64_t most_bytes) {
  using Why = FileRefused::Why;
  const auto refused = [](std::string text, Why why = Why::Unreadable) {
    return fail(FileRefused{.why = why, .text = std::move(text)});
  };
  // Without backup semantics a folder does not open at all: its attributes, asked by its name, only tell why.
  const auto file = own(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) {
    // Taken before the attributes are asked, since that call can overwrite the last error.
    auto text = error_text();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return refused("a folder", Why::Folder);
    return refused(std::move(text));
  }
  BY_HANDLE_FILE_INFORMATION information{};
  // Pipes and devices open by name too, but have no size to check up front.
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &information))
    return refused("not a file", Why::NotAFile);
  if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return refused("a folder", Why::Folder);
  // The size comes in two halves: high 1 and low 5 make 4294967301 bytes.
  const auto size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  if (size > most_bytes) return refused("too large", Why::TooLarge);

  std::string bytes;
  std::array<char, 65536> block;
  for (DWORD count = 0; ReadFile(file.get(), block.data(), block.size(), &count, nullptr);) {
    if (count == 0) return bytes;
    // Others may write to the file while it is open here, so it can outgrow the size checked
    // above.
    if (bytes.size() + count > most_bytes) return refused("too large", Why::TooLarge);
    bytes.append(block.data(), count);
  }
  return refused(error_text());
}

// The user's own folders are the user's alone by the rights that their files inherit.
zr_base::Result<> write_file(const std::filesystem::path& path, std::string_view bytes, Readers) {
  // An existing file is emptied at once, and others may read it meanwhile but not write.
  const auto file = own(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return fail(error_text());
  // WriteFile takes a 32-bit length, so longer content goes out in pieces, each dropped from the
  // front once written.
  for (DWORD count = 0; !bytes.empty(); bytes.remove_prefix(count))
    if (!WriteFile(file.get(), bytes.data(), std::min<std::size_t>(bytes.size(), MAXLONG), &count, nullptr))
      return fail(error_text());
  if (!FlushFileBuffers(file.get())) return fail(error_text());
  return {};
}

zr_base::Result<> make_private_folders(const std::filesystem::path& path) {
  std::error_code error;
  // Folders that already exist are no error.
  std::filesystem::create_directories(path, error);
  if (error) return fail(error.message());
  return {};
}

// The user's own folders are the user's alone by the rights that their files inherit.
zr_base::Result<> keep_from_others(const std::filesystem::path&) { return {}; }

zr_base::Result<> move_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Replaces an existing target, and returns only once the move has reached the disk.
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(error_text());
  return {};
}

}  // namespace zr_platform
