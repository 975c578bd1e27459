// The key of a session with the Secret Service, through which secrets cross the bus encrypted.

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "zr_platform/linux/secret_session.h"

namespace zr_platform {
namespace {

std::string hex(std::string_view bytes) {
  std::string out;
  for (const unsigned char byte : bytes) out += fmt::format("{:02x}", byte);
  return out;
}

std::string bytes_of_hex(std::string_view digits) {
  std::string out;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    out += static_cast<char>(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16));
  return out;
}

TEST(SecretSessionKey, TakesTheSharedSecretAtTheGroupsWholeWidth) {
  std::string short_secret;
  for (int byte = 1; byte < 128; ++byte) short_secret += static_cast<char>(byte);
  // HKDF-SHA256 of the 127 bytes after one zero, with no salt and no information.
  EXPECT_EQ(hex(session_key_from(short_secret)), "d030a065c4f99245756b6fc30d00a294");
  EXPECT_EQ(session_key_from(short_secret), session_key_from('\0' + short_secret));
}

TEST(SecretSessionKey, BothSidesAgreeAndAValueOutsideTheGroupIsRefused) {
  auto ours = SecretSessionKey::generate().value();
  auto theirs = SecretSessionKey::generate().value();
  ASSERT_TRUE(ours.agree(theirs.public_key()));
  ASSERT_TRUE(theirs.agree(ours.public_key()));
  const auto sealed = ours.encrypt("segredo-ção").value();
  EXPECT_EQ(sealed.parameters.size(), 16u);
  EXPECT_EQ(theirs.decrypt(sealed.parameters, sealed.value).value(), "segredo-ção");
  EXPECT_FALSE(theirs.decrypt(sealed.parameters, sealed.value.substr(1)));

  std::string prime_less_one = bytes_of_hex(
      "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DDEF9519B3CD3A431B"
      "302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7EDEE386BFB5A899FA5AE9F24117C4B1FE6"
      "49286651ECE65381FFFFFFFFFFFFFFFF");
  prime_less_one.back() = '\xfe';
  for (const std::string& value :
       {std::string(), std::string(1, '\0'), std::string(1, '\1'), prime_less_one, std::string(128, '\xff')})
    EXPECT_FALSE(SecretSessionKey::generate().value().agree(value)) << hex(value);
}

}  // namespace
}  // namespace zr_platform
