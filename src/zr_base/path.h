#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zr_base {

/// Use these two at every border: `path(text)` and `path.string()` go through the ANSI code page on Windows.
inline std::filesystem::path to_path(std::string_view utf8) { return std::u8string(utf8.begin(), utf8.end()); }

inline std::string to_utf8(const std::filesystem::path& path) {
  const auto text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace zr_base
