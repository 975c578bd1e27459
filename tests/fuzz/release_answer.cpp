// The server's answer about the latest release, as the updater reads it: its record, its versions and its signed
// manifest. Only a manifest that the release key signed may verify, and it must stop verifying once any of its fields
// changes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <nlohmann/json.hpp>

#include "zr_api/releases.h"
#include "zr_base/record.h"
#include "zr_desktop/updater.h"

namespace {

using zr_desktop::updater::verify_manifest;

struct Signer {
  Signer() {
    EVP_PKEY* made = nullptr;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(context);
    EVP_PKEY_keygen(context, &made);
    EVP_PKEY_CTX_free(context);
    key.reset(made);
    unsigned char raw[32];
    std::size_t length = sizeof raw;
    EVP_PKEY_get_raw_public_key(key.get(), raw, &length);
    for (const unsigned char byte : raw) public_hex += fmt::format("{:02x}", byte);
  }

  std::string sign(std::string_view message) const {
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key.get());
    EVP_DigestSign(context, signature, &length, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    EVP_MD_CTX_free(context);
    std::string hex;
    for (std::size_t at = 0; at < length; ++at) hex += fmt::format("{:02x}", signature[at]);
    return hex;
  }

  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
  std::string public_hex;
};

std::string manifest_of(const zr_api::Release& release) {
  return fmt::format("zr-desktop-release\n{}\n{}\n{}", release.version, release.file, release.sha256);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Signer signer;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto answer = zr_base::parse_json(text)) (void)zr_api::read_monitoring_config(std::move(*answer));
  auto release = zr_base::from_json_text<zr_api::Release>(text);
  if (!release) return 0;
  (void)zr_desktop::updater::is_newer(release->version, "1.2.3");
  (void)zr_desktop::updater::parse_version(release->file);
  if (verify_manifest(*release, signer.public_hex)) {
    fmt::print(stderr, "a manifest that the key never signed verifies: {}\n", text);
    std::abort();
  }
  // Signed as the release key signs it, it verifies when the file is named for the version, and no longer once a
  // field that it covers has changed.
  release->manifest_signature = signer.sign(manifest_of(*release));
  const bool named = release->file == fmt::format("VererivuVuvida_{}_x64-setup.exe", release->version);
  if (verify_manifest(*release, signer.public_hex) != named) {
    fmt::print(stderr, "a signed manifest is {}: {}\n", named ? "refused" : "taken with a wrong name", text);
    std::abort();
  }
  zr_api::Release changed = *release;
  changed.sha256 += "0";
  if (verify_manifest(changed, signer.public_hex)) {
    fmt::print(stderr, "a manifest whose digest changed still verifies: {}\n", text);
    std::abort();
  }
  return 0;
}
