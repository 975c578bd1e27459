#pragma once

#include <array>
#include <filesystem>

#include "zr_api/client.h"
#include "zr_api/types/account.h"

/// Nothing that the release key has not signed is offered, written or run. The key is 64 hexadecimal digits.
namespace zr_desktop::updater {

using zr_api::Release;

enum class UpdateFailure { Failed, Untrusted };
using Installer = zr_base::Result<std::filesystem::path, UpdateFailure>;

/// For workers. The latest release, newer or not, if its manifest is signed.
std::optional<Release> check(const zr_api::ApiClient& api, std::string_view key);
/// For workers. Writes the installer into the user's temporary folder, once all of it has verified.
Installer download(const zr_api::ApiClient& api, const Release& release, std::string_view key);
/// Does not wait for it.
zr_base::Result<> run_installer(const std::filesystem::path& installer);

/// Major, minor and patch.
using Version = std::array<std::uint64_t, 3>;
std::optional<Version> parse_version(std::string_view text);
/// False when either does not parse.
bool is_newer(std::string_view version, std::string_view than);

bool verify_manifest(const Release& release, std::string_view key);
bool verify_download(std::string_view bytes, const Release& release, std::string_view key);

}  // namespace zr_desktop::updater
