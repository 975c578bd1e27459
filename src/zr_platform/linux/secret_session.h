#pragma once

#include <string>
#include <string_view>

#include "zr_base/result.h"

namespace zr_platform {

/// Our side of a Secret Service session of the "dh-ietf1024-sha256-aes128-cbc-pkcs7" kind, through which secrets
/// cross the bus encrypted: a Diffie-Hellman agreement in the 1024-bit group of RFC 2409 with generator 2, whose shared
/// secret gives the AES-128 key through HKDF-SHA256.
class SecretSessionKey {
 public:
  static zr_base::Result<SecretSessionKey> generate();

  SecretSessionKey(SecretSessionKey&& other) noexcept;
  SecretSessionKey& operator=(SecretSessionKey&&) = delete;
  ~SecretSessionKey();

  /// Big-endian, as the service is sent it.
  const std::string& public_key() const { return public_; }
  /// Takes the service's public value; encrypting and decrypting need it.
  zr_base::Result<> agree(std::string_view service_public);

  struct Sealed {
    std::string parameters;  // the initialisation vector
    std::string value;
  };
  zr_base::Result<Sealed> encrypt(std::string_view text) const;
  zr_base::Result<std::string> decrypt(std::string_view parameters, std::string_view value) const;

 private:
  SecretSessionKey() = default;

  std::string private_;
  std::string public_;
  std::string key_;
};

/// The AES key of a shared secret. The secret is taken as the group's 128 bytes, zeros before a shorter one, as the
/// service takes it: one agreement in 256 would otherwise give the two sides different keys.
std::string session_key_from(std::string_view shared_secret);

}  // namespace zr_platform
