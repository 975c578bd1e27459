// The secret store on the Secret Service, as other programs of the desktop see it: a gnome-keyring of its own, on a bus
// of its own, for each test.

#include <algorithm>
#include <future>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "support/files.h"
#include "support/rerun.h"
#include "zr_base/random.h"
#include "zr_platform/environment.h"
#include "zr_platform/linux/secret_session.h"
#include "zr_platform/process.h"
#include "zr_platform/secrets.h"

namespace zr_platform {
namespace {

using testing::HasSubstr;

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

/// True in the copy of the test that runs beside a keyring; in the first, runs that copy and checks that it passed.
bool beside_a_keyring() {
  if (environment("ZR_TEST_KEYRING")) return true;
  const zr_test::TempDir data;
  auto command = zr_test::this_test_again({{"ZR_TEST_KEYRING", "1"},
                                           {"XDG_DATA_HOME", data.path().native()},
                                           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"},
                                           // A prompt that nobody could answer is dismissed at once.
                                           {"DISPLAY", ""},
                                           {"WAYLAND_DISPLAY", ""}});
  command.arguments.insert(command.arguments.begin(), command.program.native());
  command.program = zr_test::source_dir() / "scripts/with-keyring";
  auto child = Child::start(command).value();
  zr_test::pass_on_output(child);
  EXPECT_EQ(child.wait(), 0);
  return false;
}

/// A command line's output, its lines joined.
std::string output_of(const std::string& script) {
  auto child = Child::start({"bash", {"-c", script}}).value();
  std::string out;
  while (auto line = child.read_line()) out += (out.empty() ? "" : "\n") + *line;
  EXPECT_EQ(child.wait(), 0) << script;
  return out;
}

const std::string service = "Serviço de teste";

TEST(SecretService, ReadsWhatTheEarlierProgramStoredAndStoresWhatOtherProgramsFind) {
  if (!beside_a_keyring()) return;
  // As the program stored its entries before, through the desktop's own library.
  output_of(
      "printf %s velho-ção | secret-tool store --label='Serviço de teste: antigo' "
      "xdg:schema org.freedesktop.Secret.Generic service 'Serviço de teste' username antigo");
  EXPECT_EQ(read_secret({service, "antigo"}).value(), "velho-ção");

  ASSERT_TRUE(write_secret({service, "novo"}, "primeiro"));
  ASSERT_TRUE(write_secret({service, "novo"}, "novo-ção"));
  EXPECT_EQ(output_of("secret-tool lookup service 'Serviço de teste' username novo"), "novo-ção");
  const auto listed = output_of("secret-tool search --all service 'Serviço de teste' username novo 2>&1");
  EXPECT_THAT(listed, HasSubstr("label = Serviço de teste: novo"));
  EXPECT_THAT(listed, HasSubstr("schema = org.freedesktop.Secret.Generic"));
  EXPECT_EQ(std::ranges::count(listed, '['), 1) << "replaced, not added: " << listed;

  ASSERT_TRUE(remove_secret({service, "novo"}));
  EXPECT_EQ(read_secret({service, "novo"}).value(), std::nullopt);
  EXPECT_TRUE(remove_secret({service, "novo"}));
  EXPECT_EQ(output_of("secret-tool lookup service 'Serviço de teste' username novo || true"), "");
}

TEST(SecretService, KeepsSecretsOfEveryLengthWhateverTheSessionsKey) {
  if (!beside_a_keyring()) return;
  // Each call agrees a key of its own, and one in 256 of them has a shared secret shorter than the group, which the
  // service pads: enough calls that a key taken unpadded would be caught.
  const std::string long_text = zr_base::random_bytes(3000);
  for (const std::string& text : {std::string(), std::string("a"), std::string(15, 'x'), std::string(16, 'y'),
                                  std::string(17, 'z'), std::string("ç\0ã", 4), long_text}) {
    const auto written = write_secret({service, "length"}, text);
    ASSERT_TRUE(written) << text.size() << ": " << written.error();
    EXPECT_EQ(read_secret({service, "length"}).value(), text);
  }
  EXPECT_EQ(read_secret({service, "length"}).value(), long_text);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(read_secret({service, "length"}).value(), long_text) << "read " << i;
}

TEST(SecretService, ServesCallsFromSeveralThreadsAtOnce) {
  if (!beside_a_keyring()) return;
  // Each thread tells what went wrong first, or nothing.
  std::vector<std::future<std::string>> calls;
  for (int i = 0; i < 8; ++i)
    calls.push_back(std::async(std::launch::async, [i]() -> std::string {
      const SecretName name{service, "thread-" + std::to_string(i)};
      for (int round = 0; round < 20; ++round) {
        const auto value = std::to_string(round);
        if (const auto written = write_secret(name, value); !written)
          return fmt::format("write {}: {}", round, written.error());
        const auto read = read_secret(name);
        if (!read) return fmt::format("read {}: {}", round, read.error());
        if (*read != value) return fmt::format("read {}: {}", round, read->value_or("nothing"));
      }
      const auto removed = remove_secret(name);
      return removed ? "" : "remove: " + removed.error();
    }));
  for (auto& call : calls) EXPECT_EQ(call.get(), "");
}

/// The newest connection to the session bus, by the number that the bus gives each: that of the command that asks.
int newest_connection() {
  const auto names = output_of(
      "dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames | "
      "grep -o '\":1\\.[0-9]*' | cut -d. -f2 | sort -n | tail -1");
  return std::stoi(names);
}

// The keyring daemon aborts now and then when a program's connections come and go in quick succession: however many
// calls the store serves, it connects to the bus once.
TEST(SecretService, ServesEveryCallOnOneConnection) {
  if (!beside_a_keyring()) return;
  const int before = newest_connection();
  for (int round = 0; round < 10; ++round) {
    ASSERT_TRUE(write_secret({service, "uma"}, std::to_string(round)));
    ASSERT_EQ(read_secret({service, "uma"}).value(), std::to_string(round));
  }
  ASSERT_TRUE(remove_secret({service, "uma"}));
  // Besides the one of the store, the command that asks.
  EXPECT_LE(newest_connection() - before, 2);
}

TEST(SecretService, ALockedKeyringIsAFailureAndNeverAWait) {
  if (!beside_a_keyring()) return;
  ASSERT_TRUE(write_secret({service, "fechado"}, "segredo"));
  output_of(
      "dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets "
      "org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/aliases/default");

  EXPECT_EQ(read_secret({service, "fechado"}).error(), "the keyring is locked");
  EXPECT_EQ(remove_secret({service, "fechado"}).error(), "the keyring is locked");
  // Writing asks the service to unlock it, whose prompt nobody can answer here.
  EXPECT_EQ(write_secret({service, "fechado"}, "outro").error(), "the keyring is locked");
  EXPECT_EQ(read_secret({service, "nunca escrito"}).value(), std::nullopt);
}

TEST(SecretService, ANameThatIsNotTextIsRefusedRatherThanSent) {
  for (const auto& user : {std::string("\xff"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(read_secret({service, user}));
    EXPECT_FALSE(write_secret({service, user}, "x"));
    EXPECT_FALSE(remove_secret({service, user}));
  }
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
