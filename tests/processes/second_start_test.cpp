// Two starts of the program by one user: the second hands its invitation to the first, and ends.

#include <functional>
#include <future>

#include <gmock/gmock.h>

#include "processes/desktop.h"
#include "support/backoffice.h"
#include "support/files.h"
#include "support/rerun.h"
#include "support/scoped_environment.h"
#include "zr_base/path.h"
#include "zr_base/random.h"
#include "zr_base/text.h"
#include "zr_desktop/build_settings.h"
#include "zr_desktop/instance.h"
#include "zr_platform/instance_channel.h"
#include "zr_session/vault.h"

namespace {

using namespace std::chrono_literals;
using namespace zr_test;
using testing::HasSubstr;
using testing::Not;
using zr_platform::Child;

/// A stand-in at the address that the program is built with, since only a tour may name another.
std::optional<Child> stand_in_at(const std::string& address) {
  const auto port = address.substr(address.rfind(':') + 1);
  auto office = Child::start(
      {"node", {zr_base::to_utf8(source_dir() / "tools/backoffice/server.mjs"), "--port", port, "--exit-with-stdin"}});
  if (!office || office->read_line() != address) return std::nullopt;
  return std::move(*office);
}

/// The program's environment on the screen, with folders that hold nothing yet and no session bus to find another
/// instance's secret store on.
std::map<std::string, std::string> first_start_in(const Screen& screen, const std::filesystem::path& folders) {
  auto environment = screen.environment();
  environment.insert({{"XDG_CONFIG_HOME", zr_base::to_utf8(folders / "config")},
                      {"XDG_DATA_HOME", zr_base::to_utf8(folders / "data")},
                      {"XDG_CACHE_HOME", zr_base::to_utf8(folders / "cache")},
                      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent"}});
  return environment;
}

bool within(std::chrono::seconds patience, const std::function<bool()>& holds) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (!holds())
    if (std::chrono::steady_clock::now() > until)
      return false;
    else
      std::this_thread::sleep_for(50ms);
  return true;
}

TEST(SecondStart, OfTwoStartedAtOnceOneOpensItsWindowAndTheOtherHandsItselfOver) {
  const Screen screen;
  // A double click that starts the program twice: the second must not open a window of its own while the first is
  // still making its window and not yet listening.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const ScopedVariable user("USERNAME", "tester" + zr_base::new_uuid());
    const TempDir folders;
    auto environment = first_start_in(screen, folders.path());
    std::vector<Child> starts;
    std::vector<std::future<int>> ends;
    for (const auto* marks : {"first.jsonl", "second.jsonl"}) {
      environment["ZR_PERF"] = zr_base::to_utf8(folders / marks);
      starts.push_back(Child::start({zr_base::to_path(ZR_PROGRAM), {}, environment}).value());
    }
    for (auto& start : starts) ends.push_back(std::async(std::launch::async, [&start] { return start.wait(); }));
    const auto framed = [&](const char* marks) {
      return zr_base::text::contains(read_file(folders / marks), "first_frame");
    };
    const auto ended = [&](std::size_t which) { return ends[which].wait_for(0s) == std::future_status::ready; };
    EXPECT_TRUE(
        within(120s, [&] { return ended(0) || ended(1) || (framed("first.jsonl") && framed("second.jsonl")); }));
    // The one that ended may have been either; the other keeps its window.
    std::this_thread::sleep_for(500ms);
    EXPECT_NE(ended(0), ended(1));
    for (std::size_t which : {0u, 1u}) {
      if (!ended(which)) continue;
      EXPECT_EQ(ends[which].get(), 0);
      EXPECT_FALSE(framed(which == 0 ? "first.jsonl" : "second.jsonl"));
    }
    for (auto& start : starts) start.kill();
  }
}

TEST(SecondStart, HandsItsInvitationToTheFirstAndEndsWithoutAWindow) {
  const std::string own_address(zr_desktop::build_settings::api_url);
  std::optional<Child> office_process;
  if (zr_platform::environment("BACKOFFICE_URL") != own_address) {
    // The stand-in of this test program, if it has one already, cannot move there: the test runs again, alone.
    if (!zr_platform::environment("ZR_TEST_OWN_LOOPBACK")) {
      if (!has_private_loopbacks()) GTEST_SKIP() << "no stand-in can take the program's own address, " << own_address;
      auto again = Child::start(this_test_again({{"ZR_TEST_OWN_LOOPBACK", "1"}})).value();
      pass_on_output(again);
      EXPECT_EQ(again.wait(), 0);
      return;
    }
    ASSERT_TRUE(take_own_loopback());
    if (auto started = stand_in_at(own_address)) office_process.emplace(std::move(*started));
    ASSERT_TRUE(office_process) << "the stand-in did not take " << own_address;
  }
  const ScopedVariable office_address("BACKOFFICE_URL", own_address);
  if (const auto kept = zr_session::vault::KeyringVault().get("session");
      zr_platform::system_name() == "Windows" && kept && kept->has_value())
    GTEST_SKIP() << "a kept sign-in takes an invitation as meant for another account";
  BackOffice office;
  const Screen screen;

  // The user's name makes the channel's, so that no running instance of a real user answers.
  const ScopedVariable user("USERNAME", "tester" + zr_base::new_uuid());
  const TempDir folders;
  auto environment = first_start_in(screen, folders.path());
  const auto start = [&](std::vector<std::string> arguments, const char* marks) {
    auto with_marks = environment;
    with_marks["ZR_PERF"] = zr_base::to_utf8(folders / marks);
    return Child::start({zr_base::to_path(ZR_PROGRAM), std::move(arguments), std::move(with_marks)}).value();
  };

  auto first = start({}, "first.jsonl");
  // A busy machine may take long to draw the window, after which the first listens. A client that says nothing is
  // dropped by the listener, so that this only asks whether one listens.
  ASSERT_TRUE(within(180s, [&] {
    return zr_base::text::contains(read_file(folders / "first.jsonl"), "first_frame") &&
           zr_platform::send_to_channel(zr_desktop::instance::pipe_name(), "");
  }));

  const auto token = office.invite();
  auto second = start({"VERERIVUVUVIDA://invite/" + token}, "second.jsonl");
  auto ended = std::async(std::launch::async, [&] { return second.wait(); });
  if (ended.wait_for(60s) != std::future_status::ready) second.kill();
  EXPECT_EQ(ended.get(), 0);
  EXPECT_THAT(read_file(folders / "second.jsonl"), Not(HasSubstr("first_frame")));

  // What the first does with an invitation while nobody is signed in: it asks the server whose it is.
  const auto asked = "/api/auth/invitations/" + token;
  EXPECT_EQ(office.wait_for(asked.c_str()).size(), 1u);
}

}  // namespace
