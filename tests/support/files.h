#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zr_test {

/// The root of the checkout.
std::filesystem::path source_dir();

/// Empty when the file cannot be read.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

/// A new folder, removed with all it holds. Its name has an accent and a blank, as users' folders do.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace zr_test
