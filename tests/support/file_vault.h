#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/files.h"
#include "zr_platform/files.h"
#include "zr_session/vault.h"

namespace zr_test {

/// A stand-in for the system's secret store that keeps its entries in a file, so that they outlive a killed program
/// as the real store's do. Each change replaces the whole file at once.
class FileVault final : public zr_session::vault::MemoryVault {
 public:
  /// With what the file holds; a missing file holds nothing.
  explicit FileVault(std::filesystem::path file) : file_(std::move(file)) {
    const auto text = read_file(file_);
    if (!text.empty()) entries_ = nlohmann::json::parse(text).get<std::map<std::string, std::string>>();
    for (const auto& [name, kept] : entries_) (void)MemoryVault::set(name, kept);
  }

  zr_session::vault::VaultResult<> set(const std::string& name, const std::string& text) override {
    const std::lock_guard lock(mutex_);
    entries_[name] = text;
    return keep().and_then([&] { return MemoryVault::set(name, text); });
  }

  zr_session::vault::VaultResult<> remove(const std::string& name) override {
    const std::lock_guard lock(mutex_);
    entries_.erase(name);
    return keep().and_then([&] { return MemoryVault::remove(name); });
  }

 private:
  zr_session::vault::VaultResult<> keep() {
    if (auto kept = zr_platform::replace_file(file_, nlohmann::json(entries_).dump()); !kept)
      return zr_base::fail(zr_session::vault::VaultError{kept.error()});
    return {};
  }

  std::mutex mutex_;
  std::filesystem::path file_;
  std::map<std::string, std::string> entries_;
};

}  // namespace zr_test
