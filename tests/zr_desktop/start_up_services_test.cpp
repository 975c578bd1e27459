/*
 * Exercises the services around the program's start: handing an invitation to a copy already
 * running, registering the notifications' icon, choosing the server's address and logging timings.
 * Most of them take their settings from environment variables, which the tests set through
 * `ScopedVariable` objects that last for a scope. The instance tests let two starts meet on a pipe
 * named after the user, and the timing tests call the free functions of `perf`, then read back the
 * file they wrote. Warnings are checked with `LogCapture`, whose `take` hands over what was logged
 * since the last one.
 */
#include <future>

#include <gmock/gmock.h>

#include "support/fake_desktop.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/scoped_environment.h"
#include "zr_base/path.h"
#include "zr_base/random.h"
#include "zr_base/text.h"
#include "zr_desktop/build_settings.h"
#include "zr_desktop/config.h"
#include "zr_desktop/instance.h"
#include "zr_desktop/lab.h"
#include "zr_desktop/perf.h"
#include "zr_desktop/system_notice.h"

namespace zr_desktop {
namespace {

using namespace std::chrono_literals;
using instance::InstanceMessage;
using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;
using zr_test::LogCapture;
using zr_test::ScopedVariable;
using zr_test::TempDir;

TEST(Instance, ReadsOnlyItsTwoKindsOfLine) {
  // Spaces and the carriage return around the line are dropped, and `show` becomes a message with
  // no invitation. The refused lines below show that the keyword is matched whole and in lower
  // case, that `show` takes nothing after it, and that `invite` needs a text that is not blank and
  // is valid UTF-8.
  EXPECT_EQ(instance::parse_message(" show\r"), InstanceMessage{});
  EXPECT_EQ(instance::parse_message("invite two words"), InstanceMessage{"two words"});
  for (const char* line : {"", "Show", "show me", "invite", "invite   ", "invited", "invite \xff"})
    EXPECT_EQ(instance::parse_message(line), std::nullopt) << line;

  const ScopedVariable user("USERNAME", "Estação Loja-2");
  // Only ASCII letters and digits of the user's name are kept: `ç`, `ã`, the space and the hyphen
  // all drop out.
  EXPECT_EQ(instance::pipe_name(), "corvanta-derara-EstaoLoja2");
}

TEST(Instance, ASecondStartHandsOverItsInvitationAndCannotListenItself) {
  // A fresh name gives a pipe that no running app or other test owns, so the first `hand_over`
  // finds nobody.
  const ScopedVariable user("USERNAME", zr_base::new_uuid());
  EXPECT_FALSE(instance::hand_over({}));

  std::promise<InstanceMessage> heard;
  auto message = heard.get_future();
  // `jthread` passes its own stop token as the first argument of `listen`, and on leaving the test
  // asks it to stop and joins it. Being declared after the promise, it is gone before the promise
  // is destroyed.
  const std::jthread first(instance::listen, [&](InstanceMessage message) { heard.set_value(message); });
  // The listener may not have opened the pipe yet; one that never does fails here rather than hang.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The loop ends with the first invitation handed over, so the promise is set once; setting it
  // again would throw.
  while (!instance::hand_over({"token-1"}) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  ASSERT_EQ(message.wait_for(10s), std::future_status::ready) << "the first start never heard the second";
  EXPECT_EQ(message.get(), InstanceMessage{"token-1"});

  LogCapture log;
  std::stop_source stopped;
  // The first listener still holds the pipe here. The token is stopped beforehand so that this
  // call has no reason to wait for messages.
  stopped.request_stop();
  instance::listen(stopped.get_token(), {});
  EXPECT_THAT(log.take(), ElementsAre("another app of this user owns the pipe"));
}

TEST(Instance, AStartThatTookTheChannelEarlyHearsTheNextAndGivesItUpOnceItStopsListening) {
  const ScopedVariable user("USERNAME", zr_base::new_uuid());
  // With nobody to hand over to, the start gets the channel itself, and later starts can reach it
  // before it listens.
  const auto first = instance::hand_over_or_claim({});
  ASSERT_FALSE(first.handed_over);
  ASSERT_TRUE(first.channel);
  // Started while the first makes its window, before it listens.
  EXPECT_TRUE(instance::hand_over_or_claim({"token-1"}).handed_over);

  std::promise<InstanceMessage> heard;
  {
    const auto stream =
        instance::events_stream(first.channel, [&](InstanceMessage message) { heard.set_value(message); });
    // Runs each action at once on the listening thread. The inner block ends this thread, stopped
    // and joined, before the last `hand_over` tries the channel.
    const std::jthread listening(
        [&](std::stop_token stop) { stream.run(std::move(stop), [](const zr_gui::Action& action) { action(); }); });
    // Taking the future after the thread has started loses nothing, since the promise keeps a
    // value that was set earlier.
    auto message = heard.get_future();
    ASSERT_EQ(message.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(message.get(), InstanceMessage{"token-1"});
  }
  // Closing, it still holds what it started with, but a start that comes now must open a window of its own.
  EXPECT_FALSE(instance::hand_over({}));
}

TEST(SystemNotice, RegistersOnlyAnIconThatWasWritten) {
  const TempDir root;
  zr_test::FakeDesktop desktop;
  system_notice::register_identity(root / "cache", "png");
  EXPECT_EQ(zr_test::read_file(desktop.identities.at(0).icon), "png");

  LogCapture log;
  // The icon written above is a file, so no folder can be made below it: the write fails and the
  // list of identities stays at one.
  system_notice::register_identity(desktop.identities.at(0).icon / "below a file", "png");
  EXPECT_EQ(desktop.identities.size(), 1u);
  EXPECT_THAT(log.take(), ElementsAre("the notifications' name was not registered"));
}

TEST(Tour, NeedsAnAccountAndAloneMayNameAnotherServer) {
  LogCapture log;
  const ScopedVariable folder("ZR_PERF_TOUR", "tour"), email("ZR_PERF_EMAIL", "a@example.com");
  EXPECT_FALSE(lab::tour_from_env());
  EXPECT_THAT(log.take(), ElementsAre("ZR_PERF_TOUR needs ZR_PERF_EMAIL and ZR_PERF_PASSWORD"));
  const ScopedVariable password("ZR_PERF_PASSWORD", "secret");
  EXPECT_FALSE(lab::tour_from_env().value().order);
  const ScopedVariable order("ZR_PERF_ORDER", "");
  EXPECT_TRUE(lab::tour_from_env().value().order);

  // The same variable is in force for both calls; the first argument alone decides whether it is
  // heeded or the build's own address is used.
  const ScopedVariable address("ZR_API_URL", "https://other.example.com/base");
  EXPECT_EQ(config::api_base_url(true).value().text(), "https://other.example.com/base");
  EXPECT_THAT(config::api_base_url(false).value().text(), StartsWith(std::string(build_settings::api_url)));
  EXPECT_THAT(log.take(), ElementsAre());
}

TEST(Tour, ABuildForUsersSpeaksOnlyHttpsAndIsLeftWithoutAServerByAnyOtherAddress) {
  LogCapture log;
  // Each case gives the address named, whether the build is for users, the address wanted, if any,
  // and the warnings expected.
  const std::tuple<const char*, bool, std::optional<std::string>, std::vector<std::string>> cases[] = {
      {"https://other.example.com/base", true, "https://other.example.com/base", {}},
      {"http://office.example.com", false, "http://office.example.com", {}},
      // Nothing leaves a build for users in the clear, not even to this machine, nor by a slip of the pen.
      {"http://office.example.com", true, std::nullopt, {"ZR_API_URL is not an HTTPS address"}},
      {"http://127.0.0.1:3000", true, std::nullopt, {"ZR_API_URL is not an HTTPS address"}},
      {"plain words", true, std::nullopt, {"ZR_API_URL is not a URL"}},
      // A tour may place an order, so a slip must not send it to the real back office.
      {"plain words", false, "http://127.0.0.1:3000", {"ZR_API_URL is not a URL"}},
  };
  for (const auto& [named, for_users, wanted, said] : cases) {
    const ScopedVariable address("ZR_API_URL", named);
    const auto url = config::api_base_url(true, for_users);
    EXPECT_EQ(url ? std::optional(url->text()) : std::nullopt, wanted) << named << for_users;
    // Taking the log in every round also empties it, so a warning from one case cannot count for
    // the next.
    EXPECT_EQ(log.take(), said) << named << for_users;
  }
}

// Opens a log in a folder of its own for each test. What `perf` records outlives a single call, so
// the fixture must also switch it off again.
struct PerfLog : testing::Test {
  PerfLog() { open(folder / "perf.jsonl"); }
  // Runs before the members are destroyed, so the log is let go before its folder is.
  ~PerfLog() override { perf::log_file({}); }

  // The variable is set only while `log_file` reads it; later marks go to the file chosen here.
  // Calling it again starts the timing afresh, and a file that exists is added to.
  static void open(const std::filesystem::path& file) {
    const ScopedVariable variable("ZR_PERF", zr_base::to_utf8(file));
    perf::log_file(zr_gui::now());
  }
  // Splits at white space, which gives one entry for each line only as long as the marks
  // themselves hold no spaces.
  std::vector<std::string> lines() const {
    const auto text = zr_test::read_file(folder / "perf.jsonl");
    const auto found = zr_base::text::words(text);
    return {found.begin(), found.end()};
  }
  // Matches a mark by its start and its end, leaving out the time between them, which differs on
  // every run. Passing `ending` also pins the last field, such as a span or a count.
  static auto mark(const std::string& name, const char* ending = "}") {
    return AllOf(StartsWith(R"({"mark":")" + name + R"(","atMs":)"), EndsWith(ending));
  }

  const TempDir folder;
};

TEST_F(PerfLog, WantsFramesOnlyUntilAScreenIsShownAndReady) {
  perf::navigate("Orders");
  // This frame is dated before the navigation, so it counts as the first frame but not as one that
  // shows the orders.
  perf::frame_presented(zr_gui::now() - 1s);
  EXPECT_THAT(lines(), ElementsAre(mark("navigate:Orders"), mark("first_frame")));
  perf::note_view(false);
  // Two frames of a view that is not ready give a single `shown:Orders`, and frames are still
  // wanted until one comes after the view is ready.
  for (int frame = 0; frame < 2; ++frame) perf::frame_presented(zr_gui::now());
  EXPECT_TRUE(perf::wants_frames());
  perf::note_view(true);
  perf::frame_presented(zr_gui::now());
  EXPECT_FALSE(perf::wants_frames());
  EXPECT_THAT(lines(), ElementsAre(testing::_, testing::_, mark("shown:Orders"), mark("ready:Orders")));
}

// The start is timed twice: to the first frame, which may be the window's frame alone while the secret store answers,
// and to the first that shows the sign-in or the user's page.
TEST_F(PerfLog, MarksTheFirstFrameThatShowsThePageBesideTheFirstFrame) {
  perf::note_page(true);
  perf::frame_presented(zr_gui::now());
  EXPECT_FALSE(perf::wants_frames());
  EXPECT_THAT(lines(), ElementsAre(mark("first_frame"), mark("first_page")));

  // A new file starts the marks over, so `first_frame` is expected again here.
  open(folder / "alone.jsonl");
  perf::note_page(false);
  const auto drawn_alone = zr_gui::now();
  perf::frame_presented(drawn_alone);
  EXPECT_TRUE(perf::wants_frames());
  perf::note_page(true);
  // A frame drawn before the view held the page, though told of after, is not the page's.
  perf::frame_presented(drawn_alone);
  EXPECT_TRUE(perf::wants_frames());
  perf::frame_presented(zr_gui::now());
  // Once the first page is marked, a view without it does not make frames wanted again, nor does
  // the next frame add a mark.
  perf::note_page(false);
  perf::frame_presented(zr_gui::now());
  EXPECT_FALSE(perf::wants_frames());
  // `lines` reads only `perf.jsonl`, so the second file is split here.
  const auto text = zr_test::read_file(folder / "alone.jsonl");
  const auto found = zr_base::text::words(text);
  EXPECT_THAT(std::vector<std::string>(found.begin(), found.end()),
              ElementsAre(mark("first_frame"), mark("first_page")));
}

TEST_F(PerfLog, TimesScrolledFramesToATenthAndAppendsAcrossRuns) {
  const auto start = zr_gui::now();
  perf::track_scroll("Orders");
  // Each frame after the first is timed from the one before: 15 ms, then 2.25 ms, written as 2.3.
  // The last is dated 0.25 ms before its predecessor and gives 0, not a negative span.
  for (const auto at : {0us, 15'000us, 17'250us, 17'000us}) perf::frame_presented(start + at);
  // Ends the tracking, so the frame a second later adds no span.
  perf::track_scroll({});
  perf::frame_presented(start + 1s);
  open(folder / "perf.jsonl");
  perf::mark_count("scrolled:Orders", 4);
  // The second call writes nothing, as the single `idle` at the end shows.
  for (int call = 0; call < 2; ++call) perf::mark_once("idle");
  EXPECT_THAT(lines(), ElementsAre(mark("first_frame"), mark("scroll:Orders", R"("spanMs":15})"),
                                   mark("scroll:Orders", R"("spanMs":2.3})"), mark("scroll:Orders", R"("spanMs":0})"),
                                   mark("scrolled:Orders", R"("count":4})"), mark("idle")));
}

TEST_F(PerfLog, IsOffAfterAWarningWhenItsFileCannotBeWritten) {
  LogCapture log;
  // A folder cannot be opened as a file. The log that the fixture had opened does not carry on in
  // its place: no frames are wanted any more.
  open(folder.path());
  EXPECT_FALSE(perf::wants_frames());
  EXPECT_THAT(log.take(), ElementsAre("ZR_PERF cannot be written"));
}

}  // namespace
}  // namespace zr_desktop
