/*
 * Reads, writes and moves files by the system's own calls, with failures given as the text of
 * `error_text()`. Descriptors close themselves on every return, and reads and writes that a signal
 * interrupts are tried again. `replace_file` relies on the order of three functions here: the
 * folders are made, the new bytes are flushed to the disk, and only then does the move put them in
 * place.
 */
#include "zr_platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>

#include "zr_platform/linux/posix.h"

namespace zr_platform {

using zr_base::fail;

zr_base::Result<std::optional<std::string>> read_file(const std::filesystem::path& path) {
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // An absent file is an answer, not a failure; only other errors are reported.
  if (!file && errno == ENOENT) return std::nullopt;
  if (!file) return fail(error_text());

  std::string bytes;
  std::array<char, 65536> block;
  while (const auto count = TEMP_FAILURE_RETRY(read(file.get(), block.data(), block.size()))) {
    if (count < 0) return fail(error_text());
    bytes.append(block.data(), count);
  }
  return bytes;
}

zr_base::Result<std::string, FileRefused> read_picked_file(const std::filesystem::path& path,
                                                           std::uint64_t most_bytes) {
  using Why = FileRefused::Why;
  const auto refused = [](std::string text, Why why = Why::Unreadable) {
    return fail(FileRefused{.why = why, .text = std::move(text)});
  };
  // Not blocking, so that a named pipe opens at once rather than waiting for a writer; a file is read as ever.
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file) return refused(error_text());
  struct stat status {};
  if (fstat(file.get(), &status) != 0) return refused(error_text());
  if (S_ISDIR(status.st_mode)) return refused("a folder", Why::Folder);
  if (!S_ISREG(status.st_mode)) return refused("not a file", Why::NotAFile);
  // Refuses a large file before reading any of it; a file of exactly `most_bytes` passes.
  if (static_cast<std::uint64_t>(status.st_size) > most_bytes) return refused("too large", Why::TooLarge);

  std::string bytes;
  std::array<char, 65536> block;
  while (const auto count = TEMP_FAILURE_RETRY(read(file.get(), block.data(), block.size()))) {
    if (count < 0) return refused(error_text());
    // The size above was only true at that moment. Checking before the append keeps `bytes` within
    // the bound even when the file has grown since.
    if (bytes.size() + count > most_bytes) return refused("too large", Why::TooLarge);
    bytes.append(block.data(), count);
  }
  return bytes;
}

zr_base::Result<> write_file(const std::filesystem::path& path, std::string_view bytes, Readers readers) {
  // The mode applies only when this call creates the file; one that exists keeps its own.
  const Descriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                             readers == Readers::TheUser ? S_IRUSR | S_IWUSR : 0666));
  if (!file) return fail(error_text());
  while (!bytes.empty()) {
    const auto count = TEMP_FAILURE_RETRY(write(file.get(), bytes.data(), bytes.size()));
    if (count < 0) return fail(error_text());
    // A write may take fewer bytes than it was given, so the loop goes on with what is left.
    bytes.remove_prefix(count);
  }
  if (fsync(file.get()) != 0) return fail(error_text());
  return {};
}

zr_base::Result<> make_private_folders(const std::filesystem::path& path) {
  std::filesystem::path made;
  for (const auto& part : path) {
    made /= part;
    // For "a/b" this makes "a", then "a/b". A part that exists is passed over with its mode
    // unchanged.
    if (mkdir(made.c_str(), S_IRWXU) != 0 && errno != EEXIST) return fail(error_text());
  }
  return {};
}

zr_base::Result<> keep_from_others(const std::filesystem::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return errno == ENOENT ? zr_base::Result<>() : fail(error_text());
  // A link's own mode means nothing, and what it points to is not the program's to change.
  if (S_ISLNK(status.st_mode)) return {};
  const auto others = S_IRWXG | S_IRWXO;
  if ((status.st_mode & others) == 0) return {};
  // The mask drops the file type from the mode, and the rest clears the group's and others' bits:
  // 0755 becomes 0700, and 0644 becomes 0600.
  if (chmod(path.c_str(), status.st_mode & 07777 & ~others) != 0) return fail(error_text());
  return {};
}

zr_base::Result<> move_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  // A rename replaces the target in one step, but only within one file system; across two it
  // fails.
  if (rename(from.c_str(), to.c_str()) != 0) return fail(error_text());
  // The move has happened; some file systems merely cannot flush a folder.
  if (const Descriptor folder(open(to.parent_path().c_str(), O_RDONLY | O_CLOEXEC)); folder) fsync(folder.get());
  return {};
}

}  // namespace zr_platform
