#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>

#include <gmock/gmock.h>

#include "zr_base/random.h"
#include "zr_platform/autostart.h"
#include "zr_platform/files.h"
#include "zr_platform/folders.h"
#include "zr_platform/instance_channel.h"
#include "zr_platform/launch.h"
#include "zr_platform/linux/loaded_library.h"
#include "zr_platform/linux/posix.h"
#include "zr_platform/notifications.h"
#include "zr_platform/stand_in.h"

namespace zr_platform {
namespace {

using testing::ElementsAre;
using zr_test::ScopedVariable;
using zr_test::TempDir;

// The table to fill. Each pointer type has to match the C function it receives, since an address
// looked up by name carries no type to check.
struct Strings {
  std::size_t (*length)(const char*);
  int (*compare)(const char*, const char*);
};

TEST(LoadedLibrary, FillsTheWholeTableOrNamesTheFunctionOrLibraryThatIsNotThere) {
  const auto whole =
      load_functions("libc.so.6", symbol(&Strings::length, "strlen"), symbol(&Strings::compare, "strcmp"));
  ASSERT_TRUE(whole) << whole.error();
  EXPECT_EQ(whole->length("abc"), 3u);
  EXPECT_EQ(whole->compare("abc", "abc"), 0);

  // One missing name fails the load as a whole, even though strlen was found, so a caller never
  // holds a half-filled table.
  const auto lacking = load_functions("libc.so.6", symbol(&Strings::length, "strlen"),
                                      symbol(&Strings::compare, "no_such_function_here"));
  ASSERT_FALSE(lacking);
  EXPECT_EQ(lacking.error(), "libc.so.6 lacks no_such_function_here");

  const auto absent = load_functions("libno-such-library.so.9", symbol(&Strings::length, "strlen"));
  ASSERT_FALSE(absent);
  EXPECT_THAT(absent.error(), testing::HasSubstr("libno-such-library.so.9"));
}

TEST(Secrets, OutliveTheKeyringDaemonAndAreNeverKeptInTheClear) {
  const TempDir data;
  const ScopedVariable data_home("XDG_DATA_HOME", data.path().native());
  const ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
  // Runs one step in a child process under the keyring script and returns the line it prints. The
  // original program is moved into the arguments before the script takes its place; in the other
  // order its path would be lost.
  const auto after = [](std::vector<std::string> act) {
    auto command = zr_test::in_role("secret", std::move(act));
    command.arguments.insert(command.arguments.begin(), command.program);
    command.program = zr_test::source_dir() / "scripts/with-keyring";
    auto child = Child::start(command).value();
    EXPECT_EQ(child.wait(), 0);
    return child.read_line();
  };

  EXPECT_EQ(after({"session", "write", "segredo-ção"}), "segredo-ção");
  for (const auto& file : std::filesystem::recursive_directory_iterator(data.path()))
    if (file.is_regular_file()) {
      // Only the ASCII part of the secret is searched for, which is enough to show up a plain copy
      // in any file under the data folder.
      EXPECT_THAT(zr_test::read_file(file), Not(testing::HasSubstr("segredo"))) << file;
    }
  // Removing under another name leaves the session entry alone, as the read that follows shows.
  EXPECT_EQ(after({"other", "remove"}), "(none)");
  EXPECT_EQ(after({"session", "read"}), "segredo-ção");
  // Started without the script, the child has only the dead bus address, and the answer is a
  // failure, distinct from the "(none)" of an absent secret.
  EXPECT_EQ(Child::start(zr_test::in_role("secret", {"session", "read"})).value().read_line(), "(failed)");
  EXPECT_EQ(after({"session", "remove"}), "(none)");
}

TEST(Folders, ATemporaryFolderIsNeverALinkOrAnotherUsers) {
  const TempDir temp;
  const ScopedVariable variable("TMPDIR", temp.path().native());
  create_directory(temp / "real");
  create_directory_symlink(temp / "real", temp / "link");
  // The link leads to a folder of the same user and is still refused.
  EXPECT_FALSE(private_temp_folder("link"));
  EXPECT_EQ(status(private_temp_folder("real").value()).permissions(), std::filesystem::perms::owner_all);

  if (chown((temp / "real").c_str(), geteuid() + 1, 0) != 0) GTEST_SKIP() << "only root can give a folder away";
  EXPECT_FALSE(private_temp_folder("real"));
}

struct LocalSocket : testing::Test {
  // The name starts at the second byte, leaving the first one zero, which on Linux puts the socket
  // in the abstract namespace with no file on disk. Callers pass the full size of the address, so
  // the trailing zeros are part of the name too.
  LocalSocket() { (std::to_string(geteuid()) + '/' + name).copy(address.sun_path + 1, sizeof address.sun_path - 1); }
  const sockaddr* where() const { return reinterpret_cast<const sockaddr*>(&address); }

  std::string name = zr_base::new_uuid();
  sockaddr_un address{AF_UNIX, {}};
  Descriptor stranger{socket(AF_UNIX, SOCK_STREAM, 0)};
};

// The stranger connects first and sends nothing; the line from the second client must still
// arrive, without its newline. The promise is declared before the listener, whose destructor stops
// and joins the thread, so the callback can't outlive it.
TEST_F(LocalSocket, ASilentClientDoesNotBlockTheNext) {
  std::promise<std::string> heard;
  const std::jthread listener([&](std::stop_token stop) {
    EXPECT_TRUE(listen_on_channel(name, stop, [&](std::string line) { heard.set_value(line); }));
  });
  while (connect(stranger.get(), where(), sizeof address) != 0) std::this_thread::yield();
  ASSERT_TRUE(send_to_channel(name, "show\n"));
  EXPECT_EQ(heard.get_future().get(), "show");
}

TEST_F(LocalSocket, NothingIsWrittenToAnotherUsersListener) {
  const auto user = geteuid();
  if (seteuid(user + 1) != 0) GTEST_SKIP() << "only root can act as another user";
  // Both calls run under the other user's id, because Linux reports a listener's credentials as
  // they were at listen.
  const bool listens = bind(stranger.get(), where(), sizeof address) == 0 && listen(stranger.get(), 1) == 0;
  ASSERT_TRUE(seteuid(user) == 0 && listens);

  EXPECT_FALSE(send_to_channel(name, "invite secret\n"));
  char byte = 0;
  // A result of 0 is end of stream: the sender connected, then closed without writing. A single
  // leaked byte would give 1.
  EXPECT_EQ(read(Descriptor(accept(stranger.get(), nullptr, nullptr)).get(), &byte, 1), 0);
}

TEST(Autostart, WritesAndRemovesItsOwnEntry) {
  const TempDir config;
  const ScopedVariable variable("XDG_CONFIG_HOME", config.path().native());
  const auto entry = config / "autostart/A Program.desktop";
  ASSERT_TRUE(enable_autostart("A Program", "--tray"));
  EXPECT_THAT(zr_test::read_file(entry), testing::HasSubstr("Exec=\"" + executable_path()->native() + "\" --tray\n"));
  EXPECT_TRUE(disable_autostart("A Program"));
  EXPECT_FALSE(exists(entry));
  // Removing an entry that is already gone counts as success.
  EXPECT_TRUE(disable_autostart("A Program"));
}

TEST(Notifications, TheirTextsAreNeitherOptionsNorMarkup) {
  const zr_test::StandIn notifier("notify-send");
  ASSERT_TRUE(show_notification("id", {"--help", "<b> & c"}));
  // The "--" ends the options, so a title of "--help" is shown as text, and the body's markup
  // characters arrive escaped.
  EXPECT_THAT(notifier.started().arguments, ElementsAre(testing::_, "--", "--help", "&lt;b&gt; &amp; c"));
}

TEST(Files, ThoseTheProgramKeepsAreForTheUserAlone) {
  const zr_test::TempDir temp;
  // A fixed mask makes the modes predictable: an ordinary new file gets 0666 less 022, which is
  // 0644, while what replace_file makes must be narrower, 0600 for the file and 0700 for the
  // folders.
  const auto was = umask(022);
  ASSERT_TRUE(replace_file(temp / "made/by/it.json", "{}"));
  ASSERT_TRUE(write_file(temp / "chosen.pdf", "%PDF"));
  umask(was);
  using std::filesystem::perms;
  for (const auto& [path, mode] :
       {std::pair{temp / "made", perms::owner_all},
        {temp / "made/by", perms::owner_all},
        {temp / "made/by/it.json", perms::owner_read | perms::owner_write},
        {temp / "chosen.pdf", perms::owner_read | perms::owner_write | perms::group_read | perms::others_read}})
    EXPECT_EQ(status(path).permissions(), mode) << path;
}

TEST(Files, AReplacementThatTheDiskRefusesLeavesNothingBehind) {
  const zr_test::TempDir temp;
  const auto file = temp / "kept.json";
  ASSERT_TRUE(replace_file(file, "old"));
  // A disk with no room left: the partial file is made, and its first write fails.
  std::filesystem::create_symlink("/dev/full", temp / "kept.json.partial");
  EXPECT_FALSE(replace_file(file, "new"));
  EXPECT_EQ(read_file(file).value(), "old");
  // Asks about the link itself, since exists follows links.
  EXPECT_FALSE(std::filesystem::is_symlink(temp / "kept.json.partial"));
  EXPECT_FALSE(std::filesystem::exists(temp / "kept.json.partial"));
}

TEST(Files, APickedFileIsReadOnlyWhenItIsAFileWithinItsBound) {
  const zr_test::TempDir temp;
  constexpr std::uint64_t bound = 1 << 20;
  std::filesystem::create_symlink("/dev/zero", temp / "zero.xlsx");
  ASSERT_EQ(mkfifo((temp / "pipe.xlsx").c_str(), 0600), 0);
  std::filesystem::create_directory(temp / "folder.xlsx");
  ASSERT_TRUE(write_file(temp / "at-bound.xlsx", std::string(bound, 'x')));
  ASSERT_TRUE(write_file(temp / "over.xlsx", ""));
  // Grows the empty file to 1048577 bytes, one past the bound; the file of exactly 1048576 is
  // accepted.
  std::filesystem::resize_file(temp / "over.xlsx", bound + 1);
  using Why = FileRefused::Why;
  const std::pair<const char*, std::optional<Why>> cases[] = {
      {"zero.xlsx", Why::NotAFile},      {"pipe.xlsx", Why::NotAFile}, {"folder.xlsx", Why::Folder},
      {"missing.xlsx", Why::Unreadable}, {"over.xlsx", Why::TooLarge}, {"at-bound.xlsx", std::nullopt},
  };
  for (const auto& [name, outcome] : cases) {
    const auto started = std::chrono::steady_clock::now();
    // Read on another thread so that the wait can time out: opening a pipe with no writer may
    // block, and /dev/zero never ends.
    auto read = std::async(std::launch::async, [&, name = name] { return read_picked_file(temp / name, bound); });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(1)), std::future_status::ready) << name;
    const auto bytes = read.get();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << name;
    EXPECT_EQ(bytes ? std::nullopt : std::optional(bytes.error().why), outcome) << name;
    if (bytes) {
      EXPECT_EQ(bytes->size(), bound);
    }
  }
}

TEST(Launch, ARefusedPrintOrOpeningIsToldFromOneThatWasTaken) {
  for (const auto& [program, verb] : {std::pair{"lp", DocumentVerb::Print}, {"xdg-open", DocumentVerb::Open}}) {
    const zr_test::StandIn opener(program);
    EXPECT_EQ(launch_document("/a $b.pdf", verb), true) << program;
    // The space and the dollar sign arrive untouched in a single argument, so no shell has split
    // or expanded the path.
    EXPECT_THAT(opener.started().arguments, ElementsAre("/a $b.pdf"));
    // xdg-open ends with 4 when no application took the file.
    const ScopedVariable refusing("ZR_TEST_EXIT", "4");
    EXPECT_EQ(launch_document("/a $b.pdf", verb), false) << program;
  }
}

}  // namespace
}  // namespace zr_platform
