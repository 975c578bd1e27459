#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

/// Where the user's files are. Nothing here creates anything.
namespace zr_session::paths {

inline constexpr std::string_view product_title = "Corvanta Derara";

struct Folders {
  static std::optional<Folders> locate();
  static Folders under(const std::filesystem::path& root);

  /// The only one that follows the user from machine to machine.
  std::filesystem::path config;
  std::filesystem::path data;
  std::filesystem::path cache;
};

std::filesystem::path monitoring_json(const Folders& folders);
std::filesystem::path preferences_json(const Folders& folders);
std::filesystem::path stock_alerts_json(const Folders& folders);
std::filesystem::path notices_json(const Folders& folders);

/// Where earlier versions kept what is now in the store.
std::filesystem::path order_drafts_json(const Folders& folders);
std::filesystem::path order_in_progress_json(const Folders& folders);

/// Named after the ASCII letters, digits and hyphens of the id.
std::filesystem::path store_file(const Folders& folders, std::string_view user_id);

}  // namespace zr_session::paths
