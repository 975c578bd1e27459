#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zr_api {

/// An absolute address, in the parts that requests add to.
struct Url {
  /// None unless it has a scheme and, for the web's schemes, a host.
  static std::optional<Url> parse(std::string_view text);

  /// Whether it has a host and a path, unlike "mailto:a@b".
  bool carries_paths() const { return !origin.ends_with(':'); }
  /// Each is encoded as one segment; "." and ".." are left out.
  Url with_segments(const std::vector<std::string>& segments) const;
  Url with_query(std::string_view name, std::string_view value) const;
  std::string text() const;

  /// "https://host:port"
  std::string origin;
  std::string path;
  std::string query;
};

}  // namespace zr_api
