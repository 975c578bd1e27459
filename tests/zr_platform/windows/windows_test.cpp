/*
 * Checks the Windows parts against the current user's real Credential Manager, registry, folders
 * and named pipes, and takes away the entries it makes there. PowerShell is the exception: a
 * StandIn takes its name on PATH, so the tests for notifications and documents look at the
 * arguments and variables it was started with, and nothing is shown or printed.
 */
#include <future>

#include <gmock/gmock.h>

#include "zr_base/path.h"
#include "zr_base/random.h"
#include "zr_platform/autostart.h"
#include "zr_platform/folders.h"
#include "zr_platform/instance_channel.h"
#include "zr_platform/launch.h"
#include "zr_platform/notifications.h"
#include "zr_platform/secrets.h"
#include "zr_platform/stand_in.h"
#include "zr_platform/windows/registry.h"

#include <aclapi.h>

namespace zr_platform {
namespace {

using testing::ElementsAre;
using testing::Pair;
using zr_test::StandIn;

// Gives nothing for an absent value, but also for one of another type or one that does not fit the
// 1024 characters.
std::optional<std::wstring> text_value(const std::wstring& key, const std::wstring& name) {
  wchar_t text[1024];
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text, &size)) return {};
  return text;
}

TEST(Secrets, AreKeptInTheCredentialManagerForOtherProcesses) {
  const SecretName name{"Serviço de teste", zr_base::new_uuid()};
  EXPECT_EQ(read_secret(name).value(), std::nullopt);
  // 2560 bytes is the most that the Credential Manager holds in one entry, so one byte more is
  // refused below. That refusal must leave the last text of this list in place, which the child
  // process then reads.
  for (const std::string& text : {std::string(2560, 'x'), std::string(), std::string("segredo-ção")}) {
    ASSERT_TRUE(write_secret(name, text));
    EXPECT_EQ(read_secret(name).value(), text);
  }
  EXPECT_FALSE(write_secret(name, std::string(2561, 'x')));
  EXPECT_EQ(Child::start(zr_test::in_role("secret", {name.user, "read"})).value().read_line(), "segredo-ção");

  EXPECT_TRUE(remove_secret(name));
  EXPECT_EQ(read_secret(name).value(), std::nullopt);
  EXPECT_TRUE(remove_secret(name));
}

TEST(Folders, AreTheUsersApplicationData) {
  EXPECT_EQ(known_folders().value().roaming, environment_path("APPDATA"));
  EXPECT_EQ(known_folders().value().local, environment_path("LOCALAPPDATA"));
}

TEST(Autostart, WritesTheRunValueAndRemovesOnlyText) {
  const std::wstring run = LR"(Software\Microsoft\Windows\CurrentVersion\Run)";
  ASSERT_TRUE(enable_autostart("A Test", "--tray"));
  EXPECT_EQ(text_value(run, L"A Test"), L'"' + executable_path()->native() + L"\" --tray");
  EXPECT_TRUE(disable_autostart("A Test"));
  EXPECT_EQ(text_value(run, L"A Test"), std::nullopt);
  EXPECT_TRUE(disable_autostart("A Test"));

  // A number under the same name is not the program's own entry. Disabling succeeds but leaves it,
  // which the deletion proves: it would report an error if the value were gone.
  const DWORD number = 1;
  RegSetKeyValueW(HKEY_CURRENT_USER, run.c_str(), L"A Test", REG_DWORD, &number, sizeof number);
  EXPECT_TRUE(disable_autostart("A Test"));
  EXPECT_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, run.c_str(), L"A Test"), ERROR_SUCCESS);
}

TEST(Notifications, TheIdentityIsRegistered) {
  const std::wstring key = LR"(Software\Classes\AppUserModelId\A.Test)";
  ASSERT_TRUE(register_notification_identity({"A.Test", "Ação", LR"(C:\João\icon.png)"}));
  EXPECT_EQ(text_value(key, L"DisplayName"), L"Ação");
  EXPECT_EQ(text_value(key, L"IconBackgroundColor"), L"0");
  EXPECT_EQ(text_value(key, L"IconUri"), LR"(C:\João\icon.png)");
  RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
}

TEST(Notifications, TheirTextsTravelEscapedAndOutsideTheCommand) {
  const StandIn powershell("powershell.exe");
  ASSERT_TRUE(show_notification("A.Test", {"$(calc) ç", "</text> &"}));
  const auto start = powershell.started();
  // PowerShell would run $(calc) if it stood in the command, so the texts may appear only in
  // variables.
  EXPECT_THAT(start.arguments, Each(Not(testing::HasSubstr("calc"))));
  EXPECT_THAT(
      start.variables,
      ElementsAre(Pair("ZR_TOAST_IDENTITY", "A.Test"),
                  Pair("ZR_TOAST_XML", R"(<toast><visual><binding template="ToastGeneric"><text>$(calc) ç</text>)"
                                       "<text>&lt;/text&gt; &amp;</text></binding></visual></toast>")));

  const zr_test::ScopedVariable refusing("ZR_TEST_EXIT", "1");
  EXPECT_FALSE(show_notification("A.Test", {"title"}));
}

TEST(Launch, ADocumentsPathTravelsOutsideTheCommand) {
  const StandIn powershell("powershell.exe");
  const std::string file = R"(C:\a b\$x 'ç'.pdf)";
  // The two scripts differ only in the verb. The path holds a space, a dollar sign and quotes,
  // each of which would need care inside a command.
  for (const auto& [verb, script] :
       {std::pair{DocumentVerb::Print, "Start-Process -FilePath $env:ZR_PRINT_FILE -Verb Print -ErrorAction Stop"},
        {DocumentVerb::Open, "Start-Process -FilePath $env:ZR_PRINT_FILE -ErrorAction Stop"}}) {
    EXPECT_EQ(launch_document(zr_base::to_path(file), verb), true);
    const auto start = powershell.started();
    EXPECT_THAT(start.arguments, ElementsAre("-NoProfile", "-NonInteractive", "-Command", script));
    EXPECT_THAT(start.variables, ElementsAre(Pair("ZR_PRINT_FILE", file)));
  }
}

TEST(Pipe, AdmitsOnlyItsOwnerAndDropsASilentClient) {
  const auto name = zr_base::new_uuid();
  std::promise<std::string> heard;
  const std::jthread listener([&](std::stop_token stop) {
    EXPECT_TRUE(listen_on_channel(name, stop, [&](std::string line) { heard.set_value(line); }));
  });
  const auto path = LR"(\\.\pipe\)" + widen(name);
  // This client connects and never writes. It stays open to the end of the test, so "show" is
  // heard only if the listener gives up on it.
  Handle silent;
  while (!(silent = own(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)))) Sleep(10);

  PSID owner = nullptr;
  ACL* access = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(GetSecurityInfo(silent.get(), SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                            &owner, nullptr, &access, nullptr, &descriptor),
            0u);
  // The owner and the access list point into the descriptor, so it is freed only when the test
  // ends.
  const LocalMemory<void> held(descriptor);
  void* entry = nullptr;
  // A missing list would admit everyone, hence the check for null before the count. With a single
  // entry, nobody besides the one it names is let in.
  ASSERT_TRUE(access && access->AceCount == 1 && GetAce(access, 0, &entry));
  // The SID is stored inside the entry, starting at this member, so its address serves as the
  // pointer to the SID.
  EXPECT_TRUE(EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(entry)->SidStart, owner));
  EXPECT_TRUE(owned_by_this_user(silent.get()));

  while (!send_to_channel(name, "show\n")) Sleep(10);
  EXPECT_EQ(heard.get_future().get(), "show");
}

}  // namespace
}  // namespace zr_platform
