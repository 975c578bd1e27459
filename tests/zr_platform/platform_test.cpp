/*
 * Runs the platform layer against the real system: environment variables, files, temporary
 * folders, child processes and the channel between instances. Only the proxy choice and the
 * trickling client are fed made-up values. Where a second process is needed, the tests start this
 * same program again through in_role, and stand_in.cpp plays the part. Names of channels and
 * temporary folders carry a new UUID, so runs at the same time do not meet.
 */
#include <future>

#include <gmock/gmock.h>

#include "zr_base/random.h"
#include "zr_platform/channel_line.h"
#include "zr_platform/files.h"
#include "zr_platform/folders.h"
#include "zr_platform/instance_channel.h"
#include "zr_platform/proxy.h"
#include "zr_platform/stand_in.h"

namespace zr_platform {
namespace {

using namespace std::chrono_literals;
using zr_test::in_role;
using zr_test::ScopedVariable;
using zr_test::TempDir;

TEST(Environment, TellsAnEmptyValueFromAnAbsentOne) {
  for (const auto& value : std::vector<std::optional<std::string>>{"Estação 😀", "", std::nullopt}) {
    const ScopedVariable variable("ZR_TEST_VALUE", value);
    EXPECT_EQ(environment("ZR_TEST_VALUE"), value);
  }
}

TEST(Files, ReplacesWholeOrNotAtAll) {
  const TempDir folder;
  const auto file = folder / "nova/relação.json";
  EXPECT_EQ(read_file(file).value(), std::nullopt);

  // The explicit length keeps the NUL in the string. CR LF, NUL and 0x1A are bytes that a stream
  // in text mode may change or stop at. The large text goes first, so that the short one after it
  // would show any tail left behind.
  const std::string large = std::string("a\r\n\0\x1a", 5) + std::string(200'000, 'x');
  for (const std::string& bytes : {large, std::string("short")}) {
    ASSERT_TRUE(replace_file(file, bytes));
    EXPECT_EQ(read_file(file).value(), bytes);
  }

  // A folder under the partial file's name makes the replacement fail, and the content from before
  // must survive that.
  ASSERT_TRUE(create_directory(folder / "nova/relação.json.partial"));
  EXPECT_FALSE(replace_file(file, "lost"));
  EXPECT_EQ(read_file(file).value(), "short");
  EXPECT_FALSE(read_file(folder.path()));
}

TEST(Folders, ATemporaryFolderIsMadeOnceAndNeverAFile) {
  const auto name = "impressão " + zr_base::new_uuid();
  const auto folder = private_temp_folder(name).value();
  EXPECT_TRUE(is_directory(folder));
  EXPECT_EQ(private_temp_folder(name), folder);

  remove(folder);
  zr_test::write_file(folder, "");
  EXPECT_FALSE(private_temp_folder(name));
  remove(folder);
}

TEST(Process, HandsOverArgumentsUnchangedAndTellsTheExitCode) {
  // These are the awkward cases of Windows quoting: an empty argument, a quote inside, and a final
  // backslash that would escape a closing quote. None holds a line break, since the child answers
  // with one line for each argument.
  const std::vector<std::string> arguments{"two words", "", "a\"b", R"(C:\a b\)", R"(\\"x)", "$(x) %PATH% ação"};
  auto command = in_role("echo", arguments);
  command.environment["ZR_TEST_EXIT"] = "7";
  auto child = Child::start(command).value();
  for (const auto& argument : arguments) EXPECT_EQ(child.read_line(), argument);
  EXPECT_EQ(child.read_line(), std::nullopt);
  EXPECT_EQ(child.wait(), 7);

  EXPECT_FALSE(run_process({"no-such-program"}));
  EXPECT_FALSE(start_process({"no-such-program"}));
}

bool send_once_listening(const std::string& name, std::string_view bytes) {
  // The listener starts in another process or thread, so sending may fail at first. 3000 tries 10
  // ms apart give it about 30 seconds.
  for (int tries = 0; tries < 3000; ++tries, std::this_thread::sleep_for(10ms))
    if (send_to_channel(name, bytes)) return true;
  return false;
}

TEST(Channel, HasOneListenerAndIsFreeAgainWhenThatIsKilled) {
  const auto name = "test-" + zr_base::new_uuid();
  EXPECT_FALSE(send_to_channel(name, "show\n"));
  {
    auto first = Child::start(in_role("listen", {name})).value();
    // Only the first line of a client counts, so "ignored" is not heard. The text of full length
    // without a line end is dropped whole, and "two" is ended by the client's closing.
    for (const auto& sent : {std::string("one\nignored\n"), std::string(channel_line_limit, 'x'), std::string("two")})
      ASSERT_TRUE(send_once_listening(name, sent));
    EXPECT_EQ(first.read_line(), "one");
    EXPECT_EQ(first.read_line(), "two");
    // Told to stop before it starts, so that a second listener that is let in ends the test instead of holding it.
    std::stop_source stopped;
    stopped.request_stop();
    const auto second = listen_on_channel(name, stopped.get_token(), {});
    EXPECT_TRUE(!second && second.error().taken);
  }

  // The promise is declared before the thread, whose destructor asks it to stop and joins it, so
  // the callback cannot outlive what it refers to.
  std::promise<std::string> heard;
  const std::jthread second([&](std::stop_token stop) {
    EXPECT_TRUE(listen_on_channel(name, stop, [&](std::string line) { heard.set_value(line); }));
  });
  ASSERT_TRUE(send_once_listening(name, "three\n"));
  EXPECT_EQ(heard.get_future().get(), "three");
}

TEST(Channel, HearsAClientThatCameBetweenItsClaimAndItsListening) {
  const auto name = "test-" + zr_base::new_uuid();
  auto claim = claim_channel(name).value();
  const auto second = claim_channel(name);
  EXPECT_TRUE(!second && second.error().taken);
  ASSERT_TRUE(send_to_channel(name, "early\n"));

  std::promise<std::string> heard;
  const std::jthread listening([&](std::stop_token stop) {
    EXPECT_TRUE(listen_on_channel(std::move(claim), stop, [&](std::string line) { heard.set_value(line); }));
  });
  auto line = heard.get_future();
  // A bounded wait turns a lost line into a failure instead of a test that hangs.
  ASSERT_EQ(line.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(line.get(), "early");
}

TEST(Channel, GivesATricklingClientNoMoreTimeThanASilentOne) {
  // One byte every 100 ms and never a line end. It gives up only when the patience it is handed
  // falls below 100 ms, so the reader must pass the time that is left, not the full time again for
  // each byte.
  const auto trickle = [](std::span<char> into, std::chrono::milliseconds patience) -> std::optional<std::size_t> {
    if (patience < 100ms) return std::nullopt;
    std::this_thread::sleep_for(100ms);
    into[0] = 'x';
    return 1;
  };
  EXPECT_EQ(read_channel_line(trickle), std::nullopt);
}

TEST(Proxy, FollowsTheSchemeAndTheBypassList) {
  struct Case {
    ProxySettings settings;
    const char* host;
    std::optional<std::string> proxy;
  };
  for (const auto& [settings, host, proxy] : std::vector<Case>{
           {{"proxy:8080", ""}, "erp.example.com", "proxy:8080"},
           {{"http=one:80;HTTPS=two:443", ""}, "erp.example.com", "two:443"},
           {{"http=one:80", ""}, "erp.example.com", {}},
           {{"proxy:8080", "10.*; *.Example.com"}, "ERP.example.com", {}},
           {{"proxy:8080", "*.example.com;<local>"}, "example.com.br", "proxy:8080"},
           {{"proxy:8080", "<local>"}, "erp", {}},
           {{"proxy:8080", ""}, "127.0.0.1", {}},
       })
    EXPECT_EQ(choose_proxy(settings, "https", host), proxy) << settings.servers << " " << host;
}

}  // namespace
}  // namespace zr_platform
