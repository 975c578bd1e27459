#pragma once

#include <array>
#include <span>
#include <string_view>

namespace zr_base {

/// A file built into the program by CMake's `zr_embed`.
struct EmbeddedFile {
  std::string_view name;
  std::string_view bytes;
};

using EmbeddedFiles = std::span<const EmbeddedFile>;

/// Empty when there is no such file.
inline std::string_view embedded_bytes(EmbeddedFiles files, std::string_view name) {
  for (const auto& file : files)
    if (file.name == name) return file.bytes;
  return {};
}

}  // namespace zr_base
