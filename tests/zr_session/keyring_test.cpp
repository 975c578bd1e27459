// The vault on the system's own secret store, as one start of the program leaves it for the next.

#include <gmock/gmock.h>

#include <fmt/format.h>

#include "support/files.h"
#include "support/rerun.h"
#include "zr_base/path.h"
#include "zr_base/random.h"
#include "zr_base/record.h"
#include "zr_platform/environment.h"
#include "zr_platform/process.h"
#include "zr_platform/secrets.h"
#include "zr_session/vault.h"

namespace zr_session::vault {
namespace {

using zr_platform::environment;

const zr_api::Session kept{"token-ç", {"7", "ana@example.com", zr_api::Role::SalesRep, "Ana Conceição", 12}};

/// The user's real sign-in, put back when the test is done with the entry.
class SavedEntry {
 public:
  explicit SavedEntry(std::string name) : name_(std::move(name)), before_(KeyringVault().get(name_).value()) {}
  ~SavedEntry() { before_ ? KeyringVault().set(name_, *before_) : KeyringVault().remove(name_); }
  SavedEntry(const SavedEntry&) = delete;
  SavedEntry& operator=(const SavedEntry&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

/// This test again, as another start of the program. On Linux it gets a Secret Service of its own, which keeps its
/// secrets in `data` from one start to the next.
zr_platform::Child start(const std::string& step, const std::filesystem::path& data,
                         std::map<std::string, std::string> environment) {
  environment.insert({{"ZR_TEST_STEP", step},
                      {"XDG_DATA_HOME", zr_base::to_utf8(data)},
                      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"}});
  auto command = zr_test::this_test_again(std::move(environment));
  if (zr_platform::system_name() == "Linux") {
    command.arguments.insert(command.arguments.begin(), zr_base::to_utf8(command.program));
    command.program = zr_test::source_dir() / "scripts/with-keyring";
  }
  return zr_platform::Child::start(command).value();
}

void keep_for_the_next_start(const std::string& user) {
  KeyringVault vault;
  ASSERT_TRUE(keep_session(vault, kept));
  EXPECT_EQ(zr_platform::read_secret({"Corvanta Derara", "session"}).value(), zr_base::to_json_text(kept));
  fmt::print("store key {}\n", store_key(vault, user).value());
  std::fflush(stdout);
}

void read_what_the_last_start_kept(const std::string& user, const std::string& key) {
  KeyringVault vault;
  EXPECT_EQ(read_session(vault).value(), kept);
  EXPECT_EQ(store_key(vault, user).value(), key);
  EXPECT_EQ(zr_platform::read_secret({"Corvanta Derara", "store-key." + user}).value(), key);
  ASSERT_TRUE(forget_session(vault));
  EXPECT_EQ(read_session(vault).value(), std::nullopt);
  EXPECT_TRUE(vault.remove("store-key." + user));
}

TEST(KeyringVault, KeepsTheSignInAndTheStoreKeyForTheNextStart) {
  if (const auto step = environment("ZR_TEST_STEP")) {
    const auto user = environment("ZR_TEST_USER").value();
    if (*step == "keep") return keep_for_the_next_start(user);
    return read_what_the_last_start_kept(user, environment("ZR_TEST_STORE_KEY").value());
  }

  std::optional<SavedEntry> real_session;
  if (zr_platform::system_name() == "Windows") real_session.emplace("session");
  const zr_test::TempDir data;
  const auto user = "ana_" + zr_base::new_uuid();
  auto first = start("keep", data.path(), {{"ZR_TEST_USER", user}});
  std::string key;
  for (const auto& line : zr_test::pass_on_output(first))
    if (line.starts_with("store key ")) key = line.substr(10);
  ASSERT_EQ(first.wait(), 0);
  ASSERT_EQ(key.size(), 64u);

  auto next = start("read", data.path(), {{"ZR_TEST_USER", user}, {"ZR_TEST_STORE_KEY", key}});
  zr_test::pass_on_output(next);
  EXPECT_EQ(next.wait(), 0);
}

}  // namespace
}  // namespace zr_session::vault
