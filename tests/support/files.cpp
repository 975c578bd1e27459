/*
 * Reads and writes whole test files byte for byte, and gives each test a uniquely named temporary
 * folder that lasts as long as its object.
 */
#include "support/files.h"

#include <fstream>

#include "zr_base/path.h"
#include "zr_base/random.h"

namespace zr_test {

std::filesystem::path source_dir() { return zr_base::to_path(ZR_SOURCE_DIR); }

std::string read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  // Opening a file for writing does not create its missing folders.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::ssize(bytes));
}

TempDir::TempDir() : path_(std::filesystem::temp_directory_path() / zr_base::to_path("seção " + zr_base::new_uuid())) {
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code does not throw for files it cannot remove.
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::operator/(std::string_view name) const { return path_ / zr_base::to_path(name); }

}  // namespace zr_test
