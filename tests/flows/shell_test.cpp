/*
 * Drives what surrounds the pages: signing in and out, ended sessions, invitations, updates, the
 * menu, dialogs and toasts. Where a test needs a fault or a special answer, it sets it on the
 * office first, then acts by keys and presses and reads the screen; ui().advance() passes the time
 * that background passes and toasts need. start() may be called again within a test: the session
 * and the remembered address carry over, so a later start opens signed in unless a sign-out, a
 * refusal or forget_session() came between.
 */
#include "flows/flow.h"
#include "flows/order_acts.h"
#include "support/log_capture.h"
#include "zr_desktop/tray.h"
#include "zr_gui/program.h"
#include "zr_ui/palette.h"

namespace zr_test {
namespace {

using Shell = Flow;

TEST_F(Shell, KeepsTheSignInUntilTheUserSignsOut) {
  // The error comes in a place kept for it under the button, and moves neither the fields nor the links below, in a
  // tall window as in a short or a narrow one.
  for (const zr_gui::Size room : {zr_gui::Size{360, 740}, zr_gui::Size{1280, 600}, zr_gui::Size{1280, 800}}) {
    start();
    ui().resize(room);
    ui().type("rep@example.com\twrong");
    // The text typed above ends without a newline, so the attempt happens inside moved_by() and
    // the places before and after the error are compared.
    const auto moved = moved_by([&] { ui().press(t("login.signIn")); });
    EXPECT_THAT(moved, testing::IsEmpty()) << room.width << "x" << room.height;
    EXPECT_SHOWS(t("login.errors.invalid_credentials"));
  }
  sign_in();
  EXPECT_SHOWS(t("chrome.signOut"));

  // This start must open signed in, or there would be no sign-out to press; the next one finds the
  // address remembered and needs the password alone.
  start();
  ui().press(t("chrome.signOut"));
  start();
  EXPECT_SHOWS(t("login.notYou"));
  EXPECT_SHOWS(seeded::rep);
  ui().fill("login-password", BackOffice::password() + "\n");
  EXPECT_SHOWS(t("chrome.signOut"));
}

TEST_F(Shell, SaysWhyNoTrayIconWasMadeWhereTheSystemTakesNone) {
  start();
  if (zr_gui::tray_available()) GTEST_SKIP() << "This system has a notification area";
  // Captured only from here, so that warnings from the start do not count: the match below wants
  // exactly this one line.
  LogCapture log(zr_base::log::Level::Warn);
  EXPECT_FALSE(zr_desktop::tray::can_be_made());
  EXPECT_THAT(log.take_with_targets(), testing::ElementsAre("zr_desktop::tray the tray icon was not made"));
}

TEST_F(Shell, TheWindowsCloseButtonTakesTheDangerFillOnlyUnderThePointer) {
  start();
  const auto danger = zr_ui::theme_of(zr_ui::Palette::Light).colors[zr_ui::color::danger.value];
  const auto button = ui().find(t("desktop.window.closeWindow")).rect;
  // Two in from the corner, clear of what is drawn in the button's middle, the pixel is plain
  // fill.
  const zr_gui::Point corner{button.x + 2, button.y + 2};
  EXPECT_NE(ui().pixel(corner), danger) << "At rest as the other window buttons";
  ui().hover(t("desktop.window.closeWindow"));
  EXPECT_EQ(ui().pixel(corner), danger);
}

TEST_F(Shell, TheKeyboardKeepsItsPlaceThroughAFailedSignInAndADialog) {
  start();
  ui().type("rep@example.com\twrong\t\t");
  ASSERT_TRUE(ui().find(t("login.signIn")).focused);
  ui().key("Return");
  EXPECT_SHOWS(t("login.errors.invalid_credentials"));
  EXPECT_TRUE(ui().find(t("login.signIn")).focused) << "Enter may try again at once";
  // Two stops back is the password field. What is typed must replace the wrong password: added to
  // it, the sign-in would fail and the assertion below with it.
  ui().key("Shift+Tab");
  ui().key("Shift+Tab");
  ui().type(BackOffice::password() + "\n");
  ASSERT_TRUE(ui().shows(t("chrome.signOut")));

  ui().key("Ctrl+2");
  ui().key("Ctrl+F");
  ui().key("Shift+Tab");
  ui().key("Shift+Tab");
  ASSERT_TRUE(ui().find(t("legends.menuItem")).focused);
  ui().key("Return");
  ASSERT_TRUE(ui().shows(t("legends.customersTitle")));
  ui().key("Escape");
  EXPECT_FALSE(ui().shows(t("legends.customersTitle")));
  EXPECT_TRUE(ui().find(t("legends.menuItem")).focused);
  ui().key("Return");
  EXPECT_TRUE(ui().shows(t("legends.customersTitle")));
}

TEST_F(Shell, ARevokedSessionLeadsToTheLogin) {
  start_signed_in();
  office.revoke_sign_ins();
  ui().advance(60s);
  EXPECT_SHOWS(t("login.notYou"));
  EXPECT_FALSE(zr_session::vault::read_session(*vault).value());
}

TEST_F(Shell, APassThatSendsAndThenMeetsAnEndedSessionSaysNothingOverTheSignIn) {
  start_signed_in();
  office.go_down();
  order_acts::reach_products(ui(), order_acts::cash);
  order_acts::take(ui(), seeded::mug_at_10, "3");
  order_acts::next(ui());
  order_acts::send_from_items(ui());
  ASSERT_TRUE(ui().shows(t("desktop.offline.queued")));

  office.come_back();
  // Only the pull is refused. The push before it goes through, so the order arrives and the pass
  // still ends at the sign-in.
  office.fault("orders.syncPull", {.status = 401}, always);
  ui().advance(12s);
  EXPECT_THAT(office.orders(), testing::SizeIs(1));
  EXPECT_SHOWS(t("login.notYou"));
  EXPECT_NOT_SHOWS(t.plural("desktop.offline.sent", 1));
}

TEST_F(Shell, ASessionEndedAtTheOfficeIsSaidOverTheSignInWithWhatWaitsWhichGoesOnceSignedIn) {
  start_signed_in();
  office.go_down();
  for (const auto* quantity : {"3", "4"}) {
    order_acts::reach_products(ui(), order_acts::cash);
    order_acts::take(ui(), seeded::mug_at_10, quantity);
    order_acts::next(ui());
    order_acts::send_from_items(ui());
    ASSERT_TRUE(ui().shows(t("desktop.offline.queued")));
    // Longer than the three seconds a toast stands, so the second round cannot pass on the first
    // one's message.
    ui().advance(4s);
  }

  office.come_back();
  // Here the push itself is refused: both orders stay in the queue, which outlives the session and
  // is sent after the next sign-in.
  office.fault("orders.syncPush", {.status = 401}, always);
  ui().advance(12s);
  ASSERT_THAT(ui().screen_text(), testing::HasSubstr(t("login.notYou")));
  EXPECT_SHOWS(t("login.sessionEnded"));
  EXPECT_SHOWS(t.plural("login.waiting", 2));
  EXPECT_THAT(office.orders(), testing::IsEmpty());

  office.heal();
  ui().fill("login-password", BackOffice::password() + "\n");
  ui().advance(12s);
  EXPECT_THAT(office.orders(), testing::SizeIs(2));
  // A sign-out of the user's own says nothing of the kind.
  ui().press(t("chrome.signOut"));
  EXPECT_SHOWS(t("login.notYou"));
  EXPECT_NOT_SHOWS(t("login.sessionEnded"));
  EXPECT_NOT_SHOWS(t.plural("login.waiting", 2));
}

TEST_F(Shell, OneUsersLateAnswersChangeNothingForTheNext) {
  for (const int status : {0, 401}) {
    // Round one leaves the second user signed in; without the reset and an emptied vault the next
    // start would not show the sign-in.
    office.reset();
    ASSERT_TRUE(zr_session::vault::forget_session(*vault));
    start();
    office.fault("core.account", {.hold = true, .status = status});
    // The answer is held back, so steps cannot wait for all to be quiet; each wait below names
    // what it waits for.
    ui().auto_settle = false;
    sign_in();
    // The profile is asked for once the store has opened, which the window's loop hands on.
    const auto asked = [&](std::size_t times) {
      ui().wait_until([&] { return office.received("core.account").size() >= times; });
    };
    ui().wait_for(t("chrome.signOut"));
    // The first user's request must be under way before the sign-out, or no late answer would
    // exist to test.
    asked(1);
    ui().press(t("chrome.signOut"));
    sign_in(seeded::sub_rep);
    ui().wait_for(t("chrome.signOut"));
    asked(2);

    // Lets the held answers through while the second user is signed in. The first user's must
    // neither fill the profile nor, as a 401, end the new session.
    office.heal();
    ui().settle();
    ui().key("Ctrl+6");
    EXPECT_SHOWS(t("settings.account.subRepCode"));
    EXPECT_NOT_SHOWS(t("settings.account.manager"));
  }
}

TEST_F(Shell, ThePasswordResetNamesTheAddressThatWasSent) {
  start();
  ui().press(t("forgot.action"));
  ui().fill("forgot-email", "rep@example.com\n");
  ui().fill("forgot-email", "other@example.com");
  EXPECT_SHOWS(t("forgot.sent", {{"email", "rep@example.com"}}));

  // Back at the sign-in, the user types on at once.
  ui().press(t("resetPassword.goToLogin"));
  EXPECT_TRUE(ui().find("login-email").focused);
}

TEST_F(Shell, AnInvitationSetsAPasswordAndSignsIn) {
  start(office.invite({.state = "expired"}));
  EXPECT_SHOWS(t("invite.errors.expired"));

  start(office.invite());
  ui().fill(t("invite.passwordPlaceholder"), "long enough 1\tlong enough 2\n");
  EXPECT_SHOWS(t("invite.passwordMismatch"));
  // Refills the first field only. The second still holds "long enough 2", so the two now agree.
  ui().fill(t("invite.passwordPlaceholder"), "long enough 2\n");
  EXPECT_SHOWS(t("chrome.signOut"));
  EXPECT_SHOWS("convidada@example.com");
}

TEST_F(Shell, InstallsOnlyAWholeSignedRelease) {
  // The key is set before the start that checks with it. An unsigned manifest is not offered; a
  // corrupt release under a signed manifest is offered and refused at the install; the whole one
  // is started and the program ends.
  release_key = office.publish({.version = "99.0.0", .sign_manifest = false});
  start_signed_in();
  EXPECT_NOT_SHOWS(t("desktop.update.available"));

  release_key = office.publish({.version = "99.0.0", .corrupt = true});
  start();
  ui().press(t("desktop.update.available"));
  ui().press(t("desktop.update.install"));
  EXPECT_SHOWS(t("desktop.update.untrusted"));
  EXPECT_TRUE(desktop.started.empty());

  release_key = office.publish({.version = "99.0.0"});
  start();
  ui().press(t("desktop.update.available"));
  ui().press(t("desktop.update.install"));
  EXPECT_EQ(desktop.started.size(), 1u);
  EXPECT_TRUE(ui().ended());
}

TEST_F(Shell, SaysWhenTheServerIsAwayAndTriesAgainOnRequest) {
  start_signed_in();
  office.go_down();
  start();
  EXPECT_SHOWS(t("desktop.offline.noConnection"));
  office.come_back();
  ui().press("offline-banner");
  EXPECT_NOT_SHOWS(t("desktop.offline.noConnection"));
}

TEST_F(Shell, ANarrowWindowNavigatesThroughTheDrawer) {
  start_signed_in();
  ui().resize({360, 700});
  EXPECT_NOT_SHOWS(t("chrome.signOut"));
  ui().press(t("chrome.openMenu"));
  // Taller than what it holds, the menu keeps the account at its foot.
  const auto sign_out = ui().find(t("chrome.signOut")).rect;
  // The button's lower edge must lie in the last 80 of 700: at y 630 and 40 high it ends at 670
  // and passes, at 300 it ends at 340 and fails.
  EXPECT_GT(sign_out.y + sign_out.height, 700 - 80) << sign_out.y;
  ui().press(t("nav.settings"));
  EXPECT_SHOWS(t("settings.subtitle"));
  EXPECT_NOT_SHOWS(t("chrome.signOut"));
}

TEST_F(Shell, EscapeClosesASectionsLegendAndFilters) {
  struct Case {
    const char* section;
    const char* opener;
    const char* title;
  };
  start_signed_in();
  for (const auto& [section, opener, title] :
       {Case{"nav.customers", "legends.menuItem", "legends.customersTitle"},
        Case{"nav.customers", "customers.filters.button", "customers.filters.purchase"},
        Case{"nav.products", "legends.menuItem", "legends.productsTitle"},
        Case{"nav.products", "products.filters.button", "products.filters.sort"}}) {
    ui().press(t(section));
    ui().press(t(opener));
    EXPECT_SHOWS(t(title)) << opener;
    ui().key("Escape");
    EXPECT_NOT_SHOWS(t(title)) << opener;
  }
}

TEST_F(Shell, RefusesADroppedFileThatIsNoSheetWithAToastThatGoes) {
  start_signed_in();
  ui().drag_file({zr_gui::FileDrag::Kind::Dropped, "photo.png"});
  EXPECT_EQ(ui().find("toast").name, t("desktop.drop.notSheet"));
  ui().advance(3s);
  EXPECT_NOT_SHOWS(t("desktop.drop.notSheet"));
}

// A passing toast stands at the window's foot for its three seconds: whatever a page ends with, or keeps in its
// footer, can be seen and pressed beside it once the page is at its end.
TEST_F(Shell, APassingToastHidesNothingAtThePagesFoot) {
  struct Case {
    const char* page;
    std::function<void()> open;
  };
  start_signed_in();
  const Case cases[] = {
      {"new customer",
       [&] {
         ui().press(t("nav.customers"));
         ui().press(t("customerForm.newCustomer"));
       }},
      {"settings", [&] { ui().press(t("nav.settings")); }},
      {"products", [&] { ui().press(t("nav.products")); }},
      {"order review",
       [&] {
         order_acts::reach_products(ui());
         order_acts::take(ui(), seeded::mug_at_10, "3");
         order_acts::next(ui());
         order_acts::next(ui());
         ui().wait_for("order-confirm");
       }},
  };
  for (const auto& [page, open] : cases) {
    open();
    for (const float width : {360.0f, 1280.0f}) {
      ui().resize({width, 820});
      // To the end of what a list has: it may bring more rows as it comes near it.
      for (int round = 0; round < 20; ++round) ui().wheel(zr_gui::Point{width / 2, 400}, 100000);
      // Dropped after the scrolling, so that its three seconds begin with the page at its end.
      ui().drag_file({zr_gui::FileDrag::Kind::Dropped, "photo.png"});
      const zr_gui::Rect toast = ui().find("toast").rect;
      for (const auto& control : ui().controls()) {
        // Leaves out what has no area, what starts below the 820 high window, and the toast
        // itself, which would overlap its own rectangle.
        if (control.rect.empty() || control.rect.y >= 820 || control.name == t("desktop.drop.notSheet")) continue;
        EXPECT_TRUE(control.rect.within(toast).empty())
            << page << " at " << width << ": " << control.name << " lies under the toast";
      }
      // The toast must be gone before the next width or page, where it would be taken for the new
      // one.
      ui().advance(3s);
    }
  }
}

TEST_F(Shell, EscapeOnThePasswordResetGoesBackToTheSignIn) {
  start();
  ui().fill("login-email", "rep@example.com");
  for (const char* then : {"", "Tab"}) {
    ui().press(t("forgot.action"));
    ASSERT_TRUE(ui().find("forgot-email").focused);
    if (*then) ui().key(then);
    ui().key("Escape");
    EXPECT_NOT_SHOWS(t("forgot.title"));
    // Filled in once before the loop, the address must survive both trips to the reset and back.
    EXPECT_EQ(ui().find("login-email").value, "rep@example.com");
    EXPECT_TRUE(ui().find("login-email").focused) << then;
  }
}

}  // namespace
}  // namespace zr_test
