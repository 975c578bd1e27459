/*
 * Runs the life of a session through the desktop window: starting, signing in and out, working
 * offline and closing, against a scripted back office and a replaceable secret store. The stores
 * declared here derive from an in-memory one and refuse, stall or stay locked at chosen names. A
 * test puts its store or its pending answer in the fixture before start(), then acts, and opens
 * the gate through a promise. Where a window must not wait, the time allowed is shorter than the
 * stall, so that waiting shows up as a failure.
 */
#include <future>
#include <thread>

#include "flows/flow.h"
#include "support/log_capture.h"
#include "support/orders.h"
#include "support/store.h"
#include "zr_api/auth.h"
#include "zr_base/record.h"
#include "zr_desktop/app/app.h"
#include "zr_desktop/build_settings.h"
#include "zr_offline/send.h"
#include "zr_session/json_file.h"

namespace zr_test {
namespace {

using namespace testing;
using zr_session::vault::VaultError;
using zr_session::vault::VaultResult;

// Never removes anything, and overwrites until read_only is set. That separates the two ways to
// forget a session: removing it, or else writing over it.
struct VaultThatKeeps : zr_session::vault::MemoryVault {
  VaultResult<> remove(const std::string&) override { return zr_base::fail(VaultError{"refused"}); }
  VaultResult<> set(const std::string& name, const std::string& text) override {
    // Calls remove only for its refusal; nothing is taken out of the store.
    return read_only ? remove(name) : MemoryVault::set(name, text);
  }

  bool read_only = false;
};

class Session : public Flow {
 protected:
  /// Into the signed-in user's outbox. The server must be down.
  void queue_order(const std::string& id) {
    const auto store = user_store();
    const auto order = order_of_mugs(id);
    // Sending is tried first and must end in the queue, so a server that takes the order fails the
    // test here rather than later.
    ASSERT_TRUE(must(zr_offline::send_or_queue({client_of(office), store}, id, order, {.id = id})).is_queued());
  }

  // The window is started a second time so that it finds the order already waiting. The server is
  // still down on return, and a caller that wants the order sent has to bring it back.
  void start_offline_with_a_queued_order() {
    start_signed_in();
    office.go_down();
    queue_order("order");
    start();
  }
};

TEST_F(Session, AQueuedOrderWaitsForItsOwnersNextSignIn) {
  start_offline_with_a_queued_order();
  EXPECT_SHOWS(t.plural("desktop.offline.waiting", 1));
  ui().press(t("chrome.signOut"));
  office.come_back();

  sign_in(seeded::sub_rep);
  // Another user is signed in with the server reachable for ten minutes, and the order must still
  // not go out under that account.
  ui().advance(10min);
  EXPECT_THAT(office.orders(), IsEmpty());
  ui().press(t("chrome.signOut"));

  sign_in();
  EXPECT_SHOWS(t.plural("desktop.offline.sent", 1));
  EXPECT_NOT_SHOWS(t.plural("desktop.offline.waiting", 1));
  EXPECT_THAT(office.orders(), ElementsAre(FieldsAre("order", _, 30, seeded::rep, _)));
}

TEST_F(Session, TheTimedPassTellsWhyAQueuedOrderWasRefused) {
  start_offline_with_a_queued_order();
  office.come_back();
  // The code is one that the program is not expected to know, so the sentence sent along with it
  // has to be what the user reads.
  office.refuse_next_push("a_code_of_tomorrow", "Credit is blocked");
  // The pass that looks for the server while it seems away.
  ui().advance(10s);
  EXPECT_SHOWS(t("desktop.offline.refused", {{"reason", "Credit is blocked"}}));
}

TEST_F(Session, APassWithSeveralRefusalsTellsTheFirst) {
  start_signed_in();
  office.go_down();
  queue_order("first");
  queue_order("second");
  start();
  office.come_back();
  // The refusals are scripted in the order of the queue: the first order meets the blocked credit,
  // the second the unknown address.
  office.refuse_next_push("a_code_of_tomorrow", "Credit is blocked");
  office.refuse_next_push("a_code_of_tomorrow", "The address is unknown");
  ui().advance(10s);
  EXPECT_TRUE(ui().shows(t("desktop.offline.refused", {{"reason", "Credit is blocked"}}))) << ui().screen_text();
  EXPECT_NOT_SHOWS("The address is unknown");
}

TEST_F(Session, OneThatTheVaultWillNotRemoveIsEmptiedOrElseTheUserIsTold) {
  const auto stubborn = std::make_shared<VaultThatKeeps>();
  vault = stubborn;
  start_signed_in();
  ui().press(t("chrome.signOut"));
  EXPECT_NOT_SHOWS(t("desktop.signOutFailed"));
  // The removal was refused but the overwriting worked, so the next start must ask for a sign-in
  // instead of opening the old session.
  start();
  EXPECT_SHOWS(t("login.notYou"));

  sign_in();
  // From here both ways fail, and only now may the user be told that the sign-out did not succeed.
  stubborn->read_only = true;
  ui().press(t("chrome.signOut"));
  EXPECT_SHOWS(t("desktop.signOutFailed"));
  EXPECT_TRUE(ui().find("login-password").focused) << "the login asks for the password all the same";
}

TEST_F(Session, OnlyAStartAfterAnOlderVersionSaysThatItWasUpdated) {
  // Only a version that reads as older counts: 0.0.9 does, while 999.0.0 is newer and "unknown" is
  // no version at all.
  for (const auto& [last, told] : {std::pair{"0.0.9", true}, {"999.0.0", false}, {"unknown", false}}) {
    prefer([last = last](auto& preferences) { preferences.last_version = last; });
    start();
    const auto toast = t("desktop.update.updated", {{"version", zr_desktop::build_settings::version}});
    EXPECT_EQ(ui().shows(toast), told) << last;
    // The start before this one has stored the current version, so the message comes once and not
    // at each start.
    start();
    EXPECT_NOT_SHOWS(toast);
  }
}

TEST_F(Session, AStartKeepsTheVersionAndTheUserThatItRemembersEvenWhenItsWindowClosesAtOnce) {
  // Reads the file afresh at each call, so the checks see what was written to disk and not what
  // the window held.
  const auto kept = [&] { return zr_session::json_file::load_preferences(preferences_json(folders)); };
  prefer([](auto& preferences) { preferences.last_version = "0.0.9"; });
  // The session is put in the store directly, without a window, so whatever the preferences hold
  // afterwards was written by the start under test.
  ASSERT_TRUE(zr_session::vault::keep_session(
      *vault, zr_api::auth::sign_in(client_of(office), seeded::rep, BackOffice::password()).value()));
  start({}, false);
  stop();
  EXPECT_EQ(kept().last_version, zr_desktop::build_settings::version);
  ASSERT_TRUE(kept().remembered);
  EXPECT_EQ(kept().remembered->email, seeded::rep);

  // Nothing changed since: the file is left as it is.
  const auto written = std::filesystem::last_write_time(preferences_json(folders));
  start();
  stop();
  EXPECT_EQ(std::filesystem::last_write_time(preferences_json(folders)), written);
}

TEST_F(Session, UntilTheSecretStoreAnswersTheWindowShowsItsFrameAloneAndThenThePageOfWhomItNames) {
  ASSERT_TRUE(zr_session::vault::keep_session(
      *vault, zr_api::auth::sign_in(client_of(office), seeded::rep, BackOffice::password()).value()));
  // Signed out first: the sign-in then names nobody it remembers, and asks for the e-mail.
  for (const bool is_signed_in : {false, true}) {
    std::promise<std::optional<zr_api::Session>> answer;
    kept_session = answer.get_future().share();
    // Declared before the thread that refers to it, as is the answer. The thread is joined when it
    // goes out of scope at the end of each turn, so both promises outlive it.
    std::promise<void> looked;
    // It answers once the window has been looked at, or after a while, should the start wait for it.
    const std::jthread secret_store([&] {
      looked.get_future().wait_for(3s);
      answer.set_value(is_signed_in ? zr_session::vault::read_session(*vault).value() : std::nullopt);
    });
    start({}, false);
    std::vector<std::string> shown;
    for (const auto& control : ui().controls()) shown.push_back(control.name);
    // The list must match in full and in order, so a single control of a page or of the login
    // would fail it.
    EXPECT_THAT(
        shown, ElementsAre(t("desktop.window.minimize"), t("desktop.window.maximize"), t("desktop.window.closeWindow")))
        << is_signed_in;
    EXPECT_NOT_SHOWS(t("chrome.signOut"));
    looked.set_value();

    // The answer comes as the instance channel's messages do, which no act waits for.
    ui().wait_for(is_signed_in ? t("chrome.signOut") : "login-email");
    ui().settle();
    if (is_signed_in)
      EXPECT_SHOWS(t("chrome.signOut"));
    else
      EXPECT_TRUE(ui().find("login-email").focused);
  }
}

TEST_F(Session, TheSecretStoresAnswerShowsItsPageBeforeTheWorkersThatWaitForTheFirstFrameStart) {
  ASSERT_TRUE(zr_session::vault::keep_session(
      *vault, zr_api::auth::sign_in(client_of(office), seeded::rep, BackOffice::password()).value()));
  std::promise<std::optional<zr_api::Session>> answer;
  kept_session = answer.get_future().share();
  // With the workers held, the page can appear only if it needs none of them. They are let go
  // after it has been seen.
  hold_workers = true;
  start({}, false);
  EXPECT_NOT_SHOWS(t("chrome.signOut"));

  // Made while the window is, its answer is to show in the window's first frame, and the rest of the start waits for
  // that frame.
  answer.set_value(zr_session::vault::read_session(*vault).value());
  ui().wait_for(t("chrome.signOut"));
  ui().let_workers_go();
  ui().settle();
  EXPECT_SHOWS(t("chrome.signOut"));
}

TEST_F(Session, AWindowClosedBeforeTheSecretStoreAnswersEndsAtOnce) {
  // Must live until stop() has returned: a promise destroyed without a value makes its future
  // ready with an error, and the window would have its answer after all.
  std::promise<std::optional<zr_api::Session>> never;
  kept_session = never.get_future().share();
  start({}, false);
  const auto closing = std::chrono::steady_clock::now();
  stop();
  EXPECT_LT(std::chrono::steady_clock::now() - closing, 1s);
}

// A secret store that answers only once it is let.
struct HangingVault : zr_session::vault::MemoryVault {
  VaultResult<std::optional<std::string>> get(const std::string& name) override {
    let.wait();
    return MemoryVault::get(name);
  }

  std::promise<void> letting;
  // Taken from the promise above, which therefore has to be declared first. Being shared, it lets
  // any number of calls wait, and those made after the release pass at once.
  std::shared_future<void> let = letting.get_future().share();
};

TEST_F(Session, AWindowClosedWhileTheSecretStoreHangsWaitsForNoAnswer) {
  const auto secrets = std::make_shared<HangingVault>();
  ASSERT_TRUE(zr_session::vault::keep_session(
      *secrets, zr_api::auth::sign_in(client_of(office), seeded::rep, BackOffice::password()).value()));
  // Should the last holder of the question wait for its answer after all, that comes after a while.
  const std::jthread secret_store([&] {
    std::this_thread::sleep_for(3s);
    secrets->letting.set_value();
  });
  // The last holder of a future from std::async waits in its destructor for the task to end. The
  // check on the time below rules out such a wait here, where the store answers only after three
  // seconds.
  auto kept = zr_desktop::app::ask_kept_session(secrets);
  EXPECT_EQ(kept.wait_for(100ms), std::future_status::timeout);
  const auto dropping = std::chrono::steady_clock::now();
  { const auto last = std::move(kept); }
  EXPECT_LT(std::chrono::steady_clock::now() - dropping, 1s);

  // Once it answers, the answer is the session that it keeps.
  const auto answer = zr_desktop::app::ask_kept_session(secrets);
  // Ten seconds are ample, as the thread above opens the store about three seconds after it began.
  ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
  ASSERT_TRUE(answer.get());
  EXPECT_EQ(answer.get()->user.email, seeded::rep);
}

// A secret store that takes the changes of the kept session and makes them only once it is let, or after a while.
struct StalledVault : zr_session::vault::MemoryVault {
  VaultResult<> set(const std::string& name, const std::string& text) override {
    // The text under this name must be a session, since its e-mail goes into the record. Other
    // names pass straight through, so a store key is not held up.
    if (name == "session") make("keep " + zr_base::from_json_text<zr_api::Session>(text).value().user.email);
    return MemoryVault::set(name, text);
  }
  VaultResult<> remove(const std::string& name) override {
    if (name == "session") make("forget");
    return MemoryVault::remove(name);
  }

  void make(std::string change) {
    // Waits before taking the lock, so changes() can be read while a change is stalled. Left alone
    // it goes on after ten seconds, which keeps a failing test from hanging.
    let.wait_for(10s);
    const std::lock_guard lock(mutex);
    // Recorded just before the change is made in memory, so the list gives the order in which the
    // changes got past the gate.
    made.push_back(std::move(change));
  }
  std::vector<std::string> changes() {
    const std::lock_guard lock(mutex);
    return made;
  }

  std::promise<void> letting;
  std::shared_future<void> let = letting.get_future().share();
  std::mutex mutex;
  std::vector<std::string> made;
};

TEST_F(Session, SigningInAndOutWhileTheSecretStoreHangsAnswersAtOnceAndKeepsTheLastSignIn) {
  const auto stalled = std::make_shared<StalledVault>();
  vault = stalled;
  start();
  ui().auto_settle = false;
  const auto acting = std::chrono::steady_clock::now();
  sign_in();
  ui().wait_for(t("chrome.signOut"));
  ui().press(t("chrome.signOut"));
  ui().wait_for("login-password");
  sign_in(seeded::sub_rep);
  ui().wait_for(t("chrome.signOut"));
  // One wait for the store would last the full ten seconds, as the gate is still closed, so five
  // are enough to tell the two apart.
  EXPECT_LT(std::chrono::steady_clock::now() - acting, 5s) << "the window waited for the secret store";
  EXPECT_THAT(stalled->changes(), IsEmpty());

  stalled->letting.set_value();
  ui().auto_settle = true;
  ui().settle();
  // The order is the point: were the "forget" to come after the second "keep", the user now signed
  // in would be lost at the next start.
  EXPECT_THAT(stalled->changes(),
              ElementsAre("keep " + std::string(seeded::rep), "forget", "keep " + std::string(seeded::sub_rep)));
  EXPECT_EQ(zr_session::vault::read_session(*vault).value()->user.email, seeded::sub_rep);
  EXPECT_NOT_SHOWS(t("desktop.signOutFailed"));
}

TEST_F(Session, AWindowClosedWhileTheSessionIsBeingKeptWaitsOnlyAMomentAndLogsWhatWasLost) {
  const auto stalled = std::make_shared<StalledVault>();
  vault = stalled;
  start();
  ui().auto_settle = false;
  const auto acting = std::chrono::steady_clock::now();
  sign_in();
  ui().wait_for(t("chrome.signOut"));
  ASSERT_LT(std::chrono::steady_clock::now() - acting, 5s) << "the window waited for the secret store";

  // Begun only after the sign-in, so that the warnings taken are those of the closing.
  LogCapture log(zr_base::log::Level::Warn);
  const auto closing = std::chrono::steady_clock::now();
  stop();
  // The gate is still closed and would hold the keeping for up to ten seconds, so ending within
  // three shows that the window gave up on it.
  EXPECT_LT(std::chrono::steady_clock::now() - closing, 3s);
  EXPECT_THAT(log.take(), Contains(HasSubstr("the session may not be kept")));
  stalled->letting.set_value();
  // The store waited for the keeping, and a window that is gone opens none after it: a worker left so would still
  // write in it as the program ends.
  std::this_thread::sleep_for(500ms);
  // Signs in anew through a client of its own, only to learn the user's id, from which the path of
  // the store file is made.
  const auto client = zr_api::ApiClient::create(zr_api::Url::parse(office.url()).value()).value();
  const auto user = zr_api::auth::sign_in(client, seeded::rep, BackOffice::password()).value().user;
  EXPECT_FALSE(std::filesystem::exists(zr_session::paths::store_file(folders, user.id)));
}

TEST_F(Session, AWindowClosedJustAfterASignOutWaitsForTheSessionToBeForgotten) {
  // The secret store answers the sign-out only after a while, as one that asks the person to unlock it does.
  const auto slow = std::make_shared<StalledVault>();
  const auto session = zr_api::auth::sign_in(client_of(office), seeded::rep, BackOffice::password()).value();
  // Calls the base version by name, because the stalled one would wait ten seconds here and add a
  // "keep" to the record.
  ASSERT_TRUE(slow->MemoryVault::set("session", zr_base::to_json_text(session)));
  vault = slow;
  start();
  ui().auto_settle = false;
  ui().press(t("chrome.signOut"));
  ui().wait_for("login-password");
  const std::jthread secret_store([&] {
    // Long enough that a stop() which did not wait would return first, and the read below would
    // still find the session.
    std::this_thread::sleep_for(1500ms);
    slow->letting.set_value();
  });
  stop();
  EXPECT_FALSE(zr_session::vault::read_session(*slow).value().has_value())
      << "the next start would sign in the user who signed out";
}

// A keyring locked until keeping the session unlocks it, as the service's prompt does once the person types its
// password; until then it answers every other question at once with a failure.
struct KeyringLockedUntilKept : zr_session::vault::MemoryVault {
  // Fails at once instead of waiting, so a store key asked for too early is an error and not
  // merely a delay.
  VaultResult<std::optional<std::string>> get(const std::string& name) override {
    if (!unlocked) return zr_base::fail(VaultError{"the keyring is locked"});
    return MemoryVault::get(name);
  }
  VaultResult<> set(const std::string& name, const std::string& text) override {
    if (name == "session") {
      // The pause stands for the person typing. It leaves time for a key read that does not wait
      // for the keeping to fail and be logged.
      std::this_thread::sleep_for(300ms);
      unlocked = true;
    }
    if (!unlocked) return zr_base::fail(VaultError{"the keyring is locked"});
    return MemoryVault::set(name, text);
  }

  // Atomic because the window's workers may call the store from other threads than the test's.
  std::atomic<bool> unlocked = false;
};

TEST_F(Session, ASignInThatUnlocksTheKeyringOpensTheStoreWithItsKey) {
  // A store of the user's, encrypted with the key that the keyring keeps.
  start_signed_in();
  stop();
  const auto id = zr_session::vault::read_session(*vault).value()->user.id;
  const auto key = zr_session::vault::store_key(*vault, id);
  ASSERT_TRUE(key);
  const auto locked = std::make_shared<KeyringLockedUntilKept>();
  // Opened by hand just long enough to put the key in, then locked again. No session is put there,
  // so the start below has to go through the sign-in.
  locked->unlocked = true;
  ASSERT_TRUE(locked->set("store-key." + id, *key));
  locked->unlocked = false;
  vault = locked;

  // Captures from before the start, so that an early failed read of the key would be caught as
  // well as a late one.
  LogCapture log(zr_base::log::Level::Warn);
  start();
  sign_in();
  ui().settle();
  const auto logged = log.take();
  EXPECT_THAT(logged, Not(Contains(HasSubstr("the store key was not read"))));
  EXPECT_THAT(logged, Not(Contains(HasSubstr("the local store did not open"))));
}

TEST_F(Session, TheOfflineBannerStandsInTheTopBarAtEveryWidthAndNothingMovesAsItComesAndGoes) {
  prefer([](auto& preferences) { preferences.language = "es"; });
  start_offline_with_a_queued_order();
  const std::string waiting = t.plural("desktop.offline.waiting", 1);
  for (const float width : {360.0f, 700.0f, 1280.0f}) {
    ui().resize({width, 700});
    const zr_gui::Rect banner = ui().find(waiting).rect, theme = ui().find(t("chrome.toggleTheme")).rect;
    EXPECT_NEAR(banner.center().y, theme.center().y, 1) << width << ": the banner is not in the top bar";
    EXPECT_LE(banner.right(), theme.x) << width;
    // Its words where they fit, and only there; its mark and count otherwise.
    EXPECT_EQ(banner.width > 120, width > 360) << width << ": " << banner.width << " px wide";
  }

  ui().resize({360, 700});
  ui().key("Ctrl+2");
  ui().press("page-search");
  // Typed in two parts, with the banner going and coming in between. The whole word at the end
  // shows that neither change cost the field its text or its focus.
  ui().type("acu");
  office.come_back();
  EXPECT_THAT(moved_by([&] { ui().advance(10min); }), IsEmpty()) << "as the banner went";
  EXPECT_NOT_SHOWS(waiting);
  office.go_down();
  EXPECT_THAT(moved_by([&] { ui().advance(10min); }), IsEmpty()) << "as the banner came";
  EXPECT_SHOWS(t("desktop.offline.noConnection"));
  ui().type("cena");
  EXPECT_EQ(ui().find("page-search").value, "acucena");
  EXPECT_TRUE(ui().find("page-search").focused);
}

TEST_F(Session, EveryControlOfAFullTopBarFitsTheNarrowestWindow) {
  constexpr float narrowest = 360;
  // Published before the start, so that the notice of an update takes its place in the bar beside
  // the rest.
  release_key = office.publish({.version = "99.0.0"});
  start_signed_in();
  // Every push fails while the server otherwise answers. That is how queue_order gets its order
  // queued without the server going down, and why the order is still waiting after the next start.
  office.fail("orders.syncPush", 503, always);
  queue_order("order");
  start();
  ui().resize({narrowest, 560});
  for (const auto& name : {t("chrome.openMenu"), t.plural("desktop.offline.waiting", 1), t("desktop.update.available"),
                           t("chrome.toggleTheme")}) {
    const auto place = ui().find(name).rect;
    // Being inside the window is not enough, since a control squeezed to nothing would pass that;
    // each must keep a width of at least 40.
    EXPECT_GE(place.width, 40) << name;
    EXPECT_LE(place.x + place.width, narrowest) << name;
  }
}

}  // namespace
}  // namespace zr_test
