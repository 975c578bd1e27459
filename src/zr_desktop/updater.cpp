#include "zr_desktop/updater.h"

#include <charconv>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "zr_api/releases.h"
#include "zr_base/log.h"
#include "zr_base/path.h"
#include "zr_base/text.h"
#include "zr_desktop/outside.h"
#include "zr_platform/files.h"
#include "zr_platform/folders.h"

namespace zr_desktop::updater {
namespace {

namespace log = zr_base::log;
namespace text = zr_base::text;
using Bytes = std::vector<unsigned char>;

constexpr const char* log_target = "zr_desktop::updater";

/// All of the text must be digits.
template <class Unsigned>
bool read_number(std::string_view digits, Unsigned& number, int base) {
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
  return error == std::errc{} && end == digits.data() + digits.size();
}

std::optional<Bytes> hex_decode(std::string_view digits) {
  if (digits.size() % 2 != 0) return std::nullopt;
  Bytes bytes(digits.size() / 2);
  for (std::size_t index = 0; index < bytes.size(); ++index)
    if (!read_number(digits.substr(2 * index, 2), bytes[index], 16)) return std::nullopt;
  return bytes;
}

const unsigned char* data_of(std::string_view bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

Bytes sha256(std::string_view bytes) {
  Bytes digest(SHA256_DIGEST_LENGTH);
  SHA256(data_of(bytes), bytes.size(), digest.data());
  return digest;
}

/// Ed25519, which itself refuses a key or a signature of the wrong length.
bool verify_signature(std::string_view message, std::string_view signature_digits, std::string_view key_digits) {
  const auto signature = hex_decode(signature_digits), key_bytes = hex_decode(key_digits);
  if (!signature || !key_bytes || key_bytes->empty()) return false;
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key_bytes->data(), key_bytes->size()), EVP_PKEY_free);
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  return key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
         EVP_DigestVerify(context.get(), signature->data(), signature->size(), data_of(message), message.size()) == 1;
}

zr_base::Result<std::filesystem::path> write_installer(const std::string& name, std::string_view bytes) {
  const auto path = ZR_TRY(zr_platform::private_temp_folder("corvanta-derara-update")) / zr_base::to_path(name);
  ZR_TRY(zr_platform::replace_file(path, bytes));
  return path;
}

}  // namespace

std::optional<Release> check(const zr_api::ApiClient& api, std::string_view key) {
  const auto latest = zr_api::releases::latest(api);
  if (!latest) log::info(log_target, "no answer about updates", {{"error", latest.error().text}});
  const auto release = latest.value_or(std::nullopt);
  if (!release || verify_manifest(*release, key)) return release;
  log::error(log_target, "an update's version is not signed", {{"version", release->version}});
  return std::nullopt;
}

Installer download(const zr_api::ApiClient& api, const Release& release, std::string_view key) {
  const auto bytes = zr_api::releases::download(api, release.file);
  if (!bytes) {
    log::warn(log_target, "the update did not download", {{"error", bytes.error().text}});
    return zr_base::fail(UpdateFailure::Failed);
  }
  if (!verify_download(*bytes, release, key)) {
    log::error(log_target, "an update failed its signature", {{"version", release.version}});
    return zr_base::fail(UpdateFailure::Untrusted);
  }
  return write_installer(release.file, *bytes).map_error([](const std::string&) { return UpdateFailure::Failed; });
}

zr_base::Result<> run_installer(const std::filesystem::path& installer) {
  return outside().start_process({installer, {"/S", "/R"}});
}

std::optional<Version> parse_version(std::string_view dotted) {
  const auto numbers = text::split(text::trim(dotted), '.');
  Version version{};
  if (numbers.size() != version.size()) return std::nullopt;
  for (std::size_t index = 0; index < version.size(); ++index)
    if (!read_number(numbers[index], version[index], 10)) return std::nullopt;
  return version;
}

bool is_newer(std::string_view version, std::string_view than) {
  const auto offered = parse_version(version), running = parse_version(than);
  return offered && running && *offered > *running;
}

bool verify_manifest(const Release& release, std::string_view key) {
  const auto manifest = fmt::format("zr-desktop-release\n{}\n{}\n{}", release.version, release.file, release.sha256);
  // Exactly a version, with nothing around it: it is also part of the installer's name, where white space has no
  // place, and a line feed in it would make another manifest of the same lines.
  const bool exact = text::trim(release.version) == release.version && parse_version(release.version);
  return exact && release.file == "VererivuVuvida_" + release.version + "_x64-setup.exe" &&
         release.manifest_signature && verify_signature(manifest, *release.manifest_signature, key);
}

bool verify_download(std::string_view bytes, const Release& release, std::string_view key) {
  return bytes.size() == release.size && hex_decode(release.sha256) == sha256(bytes) &&
         verify_signature(bytes, release.signature, key) && verify_manifest(release, key);
}

}  // namespace zr_desktop::updater
