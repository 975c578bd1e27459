/*
 * Agrees on a key with the secret service by Diffie-Hellman, then encrypts and decrypts secrets
 * with it. generate draws the private exponent and its public value, and agree turns the service's
 * value into the AES key. encrypt and decrypt work only after that, since both refuse a key_ that
 * is not key_bytes long. Inside, failures travel as empty pointers or strings; the class's callers
 * get them as a Result.
 */
#include "zr_platform/linux/secret_session.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <memory>

namespace zr_platform {
namespace {

using zr_base::fail;

constexpr std::size_t group_bytes = 128;
constexpr std::size_t key_bytes = 16;
constexpr std::size_t block_bytes = 16;

struct FreeNumber {
  // Zeroes the number before freeing it, as some hold the exponent or the shared secret.
  void operator()(BIGNUM* number) const { BN_clear_free(number); }
};
using Number = std::unique_ptr<BIGNUM, FreeNumber>;

struct FreeContext {
  void operator()(BN_CTX* context) const { BN_CTX_free(context); }
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
  void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
  void operator()(EVP_KDF* kdf) const { EVP_KDF_free(kdf); }
};
template <class Context>
using Owned = std::unique_ptr<Context, FreeContext>;

const unsigned char* bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

Number number_from(std::string_view big_endian) {
  return Number(BN_bin2bn(bytes(big_endian), static_cast<int>(big_endian.size()), nullptr));
}

// Width 0 gives the shortest form; otherwise zeros fill the front: 0x0102 at width 4 gives 00 00
// 01 02.
std::string bytes_of(const BIGNUM* number, std::size_t width = 0) {
  std::string out(std::max<std::size_t>(width, BN_num_bytes(number)), '\0');
  if (width == 0) {
    BN_bn2bin(number, reinterpret_cast<unsigned char*>(out.data()));
  } else {
    BN_bn2binpad(number, reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(out.size()));
  }
  return out;
}

void wipe(std::string& text) {
  // An ordinary fill of memory that is not read again may be optimised away; OPENSSL_cleanse is
  // not.
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
}

/// base^exponent in the group, the exponent being secret.
Number power(const BIGNUM* base, const BIGNUM* exponent) {
  const Number prime(BN_get_rfc2409_prime_1024(nullptr));
  const Owned<BN_CTX> context(BN_CTX_new());
  Number result(BN_new());
  Number secret(BN_dup(exponent));
  if (!prime || !context || !result || !secret) return {};
  // Makes BN_mod_exp take its constant-time path, so that its timing does not follow the
  // exponent's bits. The flag needs the copy, the argument being const.
  BN_set_flags(secret.get(), BN_FLG_CONSTTIME);
  if (!BN_mod_exp(result.get(), base, secret.get(), prime.get(), context.get())) return {};
  return result;
}

/// 1 < value < prime - 1, or the agreement would be the service's to choose.
bool in_group(const BIGNUM* value) {
  const Number prime(BN_get_rfc2409_prime_1024(nullptr));
  Number highest(BN_dup(prime.get()));
  if (!prime || !highest || !BN_sub_word(highest.get(), 1)) return false;
  // The value 1 would give the shared secret 1 for any exponent, and prime - 1 would give only 1
  // or itself.
  return BN_cmp(value, BN_value_one()) > 0 && BN_cmp(value, highest.get()) < 0;
}

}  // namespace

std::string session_key_from(std::string_view shared_secret) {
  // A secret of 127 bytes gets one zero in front; one of 128 or more is taken as it is.
  std::string padded(group_bytes > shared_secret.size() ? group_bytes - shared_secret.size() : 0, '\0');
  padded.append(shared_secret);
  std::string key(key_bytes, '\0');
  const Owned<EVP_KDF> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
  const Owned<EVP_KDF_CTX> context(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr);
  char digest[] = "SHA256";
  // No salt or info goes in, so the key follows from the secret alone.
  const OSSL_PARAM parameters[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, padded.data(), padded.size()),
      OSSL_PARAM_construct_end(),
  };
  const bool derived =
      context && EVP_KDF_derive(context.get(), reinterpret_cast<unsigned char*>(key.data()), key.size(), parameters);
  wipe(padded);
  if (!derived) key.clear();
  return key;
}

zr_base::Result<SecretSessionKey> SecretSessionKey::generate() {
  const Number prime(BN_get_rfc2409_prime_1024(nullptr));
  // Becomes prime - 3, and the draw runs from 0 to one below it. Were the prime 23, a draw of 0 to
  // 19 plus 2 would give 2 to 21.
  Number range(BN_new());
  Number exponent(BN_new());
  Number generator(BN_new());
  // An exponent from 2 to prime - 2.
  if (!prime || !range || !exponent || !generator || !BN_sub(range.get(), prime.get(), BN_value_one()) ||
      !BN_sub_word(range.get(), 2) || !BN_priv_rand_range(exponent.get(), range.get()) ||
      !BN_add_word(exponent.get(), 2) || !BN_set_word(generator.get(), 2))
    return fail("no key for the secret service's session");
  const Number shown = power(generator.get(), exponent.get());
  if (!shown) return fail("no key for the secret service's session");
  SecretSessionKey key;
  key.private_ = bytes_of(exponent.get(), group_bytes);
  key.public_ = bytes_of(shown.get());
  return key;
}

SecretSessionKey::SecretSessionKey(SecretSessionKey&& other) noexcept
    : private_(std::move(other.private_)), public_(std::move(other.public_)), key_(std::move(other.key_)) {}

SecretSessionKey::~SecretSessionKey() {
  wipe(private_);
  wipe(key_);
}

zr_base::Result<> SecretSessionKey::agree(std::string_view service_public) {
  const Number theirs = number_from(service_public);
  if (!theirs || !in_group(theirs.get())) return fail("the secret service's session key is not in the group");
  const Number exponent = number_from(private_);
  const Number shared = exponent ? power(theirs.get(), exponent.get()) : Number();
  if (!shared) return fail("no key for the secret service's session");
  std::string secret = bytes_of(shared.get());
  // A failure before this leaves key_ as it was; one in the derivation leaves it empty.
  key_ = session_key_from(secret);
  wipe(secret);
  if (key_.empty()) return fail("no key for the secret service's session");
  return {};
}

zr_base::Result<SecretSessionKey::Sealed> SecretSessionKey::encrypt(std::string_view text) const {
  // Padding adds 1 to 16 bytes, so one block of room is enough: 5 bytes of text become 16, and 16
  // become 32.
  Sealed sealed{std::string(block_bytes, '\0'), std::string(text.size() + block_bytes, '\0')};
  auto* out = reinterpret_cast<unsigned char*>(sealed.value.data());
  const Owned<EVP_CIPHER_CTX> context(EVP_CIPHER_CTX_new());
  int written = 0;
  int last = 0;
  // The order matters: the vector must be filled before the cipher reads it. It is drawn anew for
  // each call, so equal texts do not give equal values.
  if (key_.size() != key_bytes || !context ||
      RAND_bytes(reinterpret_cast<unsigned char*>(sealed.parameters.data()), block_bytes) != 1 ||
      !EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, bytes(key_), bytes(sealed.parameters)) ||
      !EVP_EncryptUpdate(context.get(), out, &written, bytes(text), static_cast<int>(text.size())) ||
      !EVP_EncryptFinal_ex(context.get(), out + written, &last))
    return fail("the secret cannot be encrypted for the secret service");
  sealed.value.resize(static_cast<std::size_t>(written + last));
  return sealed;
}

zr_base::Result<std::string> SecretSessionKey::decrypt(std::string_view parameters, std::string_view value) const {
  std::string text(value.size() + block_bytes, '\0');
  auto* out = reinterpret_cast<unsigned char*>(text.data());
  const Owned<EVP_CIPHER_CTX> context(EVP_CIPHER_CTX_new());
  int written = 0;
  int last = 0;
  // Padded text fills at least one block and ends on a block's edge, so an empty or uneven value
  // is refused before it is decrypted.
  if (key_.size() != key_bytes || parameters.size() != block_bytes || value.empty() ||
      value.size() % block_bytes != 0 || !context ||
      !EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, bytes(key_), bytes(parameters)) ||
      !EVP_DecryptUpdate(context.get(), out, &written, bytes(value), static_cast<int>(value.size())) ||
      !EVP_DecryptFinal_ex(context.get(), out + written, &last)) {
    // Decrypted blocks may already stand in the buffer when the last step rejects the padding.
    wipe(text);
    return fail("the secret service's answer does not decrypt");
  }
  // Drops the padding and the spare room: a value of 32 bytes that carries 16 of text gives 16.
  text.resize(static_cast<std::size_t>(written + last));
  return text;
}

}  // namespace zr_platform
