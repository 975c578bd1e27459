#pragma once

#include <future>

#include <gmock/gmock.h>

#include "support/backoffice.h"
#include "support/fake_desktop.h"
#include "support/files.h"
#include "zr_api/client.h"
#include "zr_api/transport.h"
#include "zr_api/types/account.h"
#include "zr_desktop/i18n/translations.h"
#include "zr_desktop/lab.h"
#include "zr_gui/testing/driver.h"
#include "zr_offline/user_store.h"
#include "zr_session/paths.h"
#include "zr_session/preferences.h"
#include "zr_session/vault.h"

namespace zr_test {

using namespace std::chrono_literals;

/// The whole application, driven as its user would, against a fresh stand-in and with folders of its own.
class Flow : public testing::Test {
 protected:
  /// Starts the program, or ends it and starts it again, and unless told otherwise waits for what it loads.
  void start(std::optional<std::string> invitation = {}, bool settled = true);
  /// With a kept session, as after an earlier sign-in.
  void start_signed_in(std::string_view email = seeded::rep);
  /// As when the window closes.
  void stop() { driver_.reset(); }
  /// Through the login screen.
  void sign_in(std::string_view email = seeded::rep);
  /// The signed-in user's store: while the program runs, the one that it holds.
  std::shared_ptr<zr_offline::UserStore> user_store();
  /// Before a start.
  void prefer(const std::function<void(zr_session::Preferences&)>& change);
  /// Lets a search's pause pass.
  void search(std::string_view text, const zr_gui::testing::Target& field = "page-search");
  /// Acts, and returns once the call has reached the server, which holds its answer back.
  void while_held(const Target& call, const std::function<void()>& act);
  void release_and_settle();
  /// The buttons, fields and rows, in sight before and after the act, that it moved by more than a pixel: what the
  /// pointer aimed at, or the eye was reading, must still be there when an error, a notice or a total comes near it.
  std::vector<std::string> moved_by(const std::function<void()>& act);

  zr_gui::testing::Driver& ui() { return *driver_; }
  /// What the running program calls the server through.
  zr_api::Transport& transport() { return *client_->transport(); }

  BackOffice office;
  FakeDesktop desktop;
  TempDir home;
  const zr_session::paths::Folders folders = zr_session::paths::Folders::under(home.path());
  std::shared_ptr<zr_session::vault::Vault> vault = std::make_shared<zr_session::vault::MemoryVault>();
  std::string release_key;
  std::optional<zr_desktop::lab::PerfTour> tour;
  /// Before a start: the session as the secret store will give it, in the vault's place, while the window is shown.
  std::optional<std::shared_future<std::optional<zr_api::Session>>> kept_session;
  /// Before a start: the workers wait, as until the first frame of a window that is shown, for `ui().let_workers_go()`.
  bool hold_workers = false;
  /// Before a start: what the screen holds, where that is less than the window's designed least size; the window fills
  /// it.
  std::optional<zr_gui::Size> screen_room;
  /// In the language of the latest start.
  zr_desktop::i18n::Translations t;

 private:
  std::optional<zr_api::ApiClient> client_;
  std::optional<zr_gui::testing::Driver> driver_;
};

}  // namespace zr_test

#define EXPECT_SHOWS(text) EXPECT_THAT(ui().screen_text(), testing::HasSubstr(text))
#define EXPECT_NOT_SHOWS(text) EXPECT_THAT(ui().screen_text(), testing::Not(testing::HasSubstr(text)))
