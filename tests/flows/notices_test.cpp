/*
 * Plays the user at the window and the office behind it to check how announcements reach the user:
 * as toasts and desktop notifications, in the notices panel, as banners, and on their own pages.
 * What is announced before the sign-in belongs to the first load; what is announced later is met
 * once the clock is moved on by a minute. Answers are failed, held or emptied before the press
 * that asks for them, so that order is part of what a test says. Where the focus goes after a key
 * press is checked as closely as what is shown.
 */
#include <algorithm>

#include "flows/flow.h"

namespace zr_test {
namespace {

using Notices = Flow;

TEST_F(Notices, OnlyANewAnnouncementIsToldAndOnlyOnce) {
  // The preference is set before the start, so that the application already has it when it first
  // looks at the announcements.
  prefer([](auto& preferences) { preferences.desktop_notifications = true; });
  start_signed_in();
  ui().set_window_focused(false);
  // A minute with nothing announced must tell nothing; the count of one below can then come from
  // the announcement alone.
  ui().advance(60s);
  EXPECT_TRUE(desktop.notifications.empty());

  office.announce({.title = "Feira de março", .channel = "notification"});
  ui().advance(60s);
  EXPECT_EQ(ui().find("toast").name, "Feira de março");
  // The announcement is still listed through this second minute, and the count stays at one.
  ui().advance(60s);
  EXPECT_EQ(desktop.notifications.size(), 1u);
  // A new start on the same home must not take the announcement for a new one.
  start();
  EXPECT_NOT_SHOWS("Feira de março");
}

TEST_F(Notices, WhatAFailedFirstLoadMissedIsToldLater) {
  prefer([](auto& preferences) { preferences.desktop_notifications = true; });
  office.announce({.title = "Feira de março", .channel = "notification"});
  // Set before the start, so that it is the first load that fails. The announcement is older than
  // the start, and must still be told by the load a minute later.
  office.fail("announcements.listActive", 503);
  start_signed_in();
  ui().set_window_focused(false);
  ui().advance(60s);
  EXPECT_FALSE(desktop.notifications.empty());
}

TEST_F(Notices, OnlyTheLatestDeletionCanBeUndone) {
  for (const char* title : {"Aviso B", "Aviso A"}) office.announce({.title = title, .channel = "notification"});
  start_signed_in();
  // The delete buttons share one label, so the right one is found by its height: its top lies less
  // than 20 from the top of the title. With a title at 100, a button at 112 is taken and one at
  // 160 is not. The press lands 20 in from the button's corner.
  const auto delete_notice = [&](const char* title) {
    const auto words = ui().find(title).rect;
    for (const auto& bin : ui().find_all(t("notifications.delete")))
      if (std::abs(bin.rect.y - words.y) < 20) return ui().press_at({bin.rect.x + 20, bin.rect.y + 20});
  };
  ui().press(t("notifications.open"));
  // No time passes between the two deletions, so the second comes while the first could still be
  // undone. The one undo then brings back B, and A stays deleted.
  delete_notice("Aviso A");
  delete_notice("Aviso B");
  EXPECT_NOT_SHOWS("Aviso B");
  EXPECT_EQ(ui().find(t("notifications.deleted")).role, zr_gui::Role::Alert) << "The deletion is said as it happens";
  // Ends the test here if nothing has the focus, as the next line reads through it.
  ASSERT_TRUE(ui().focused());
  EXPECT_EQ(ui().focused()->name, t("notifications.undo")) << "The focus waits on the undo, not on the window";
  ui().press(t("notifications.undo"));
  ui().press(t("notifications.markAllRead"));

  // Both acts have to outlive a restart: B, brought back and marked as read, leaves no unread
  // count, and A is still gone.
  start();
  EXPECT_TRUE(ui().find_all("unread-count").empty());
  ui().press(t("notifications.open"));
  EXPECT_SHOWS("Aviso B");
  EXPECT_NOT_SHOWS("Aviso A");
  ui().press(t("notifications.clearAll"));
  // Five seconds are enough for the offer to undo to go away, which leaves the empty panel alone.
  ui().advance(5s);
  EXPECT_SHOWS(t("notifications.emptyTitle"));
  EXPECT_NOT_SHOWS(t("notifications.undo"));
}

TEST_F(Notices, TheFocusStaysAmongTheNoticesWhenADeletionEndsOrIsUndone) {
  for (const char* title : {"Aviso C", "Aviso B", "Aviso A"})
    office.announce({.title = title, .channel = "notification"});
  start_signed_in();
  ui().press(t("notifications.open"));
  // Gives a name even when nothing has the focus, so that a comparison fails with readable words
  // rather than reading through nothing.
  const auto focused_name = [&] { return ui().focused() ? ui().focused()->name : std::string("the window"); };
  // Reaches a notice's own delete button by Tab, with 30 presses as the limit so that a button out
  // of reach fails the check instead of looping for ever. It leaves the focus on the undo: a
  // Return straight after it takes the deletion back, and five seconds let it stand.
  const auto delete_by_keys = [&](const char* title) {
    const std::string bin = t("notifications.deleteOf", {{"title", title}});
    for (int tabs = 0; tabs < 30 && focused_name() != bin; ++tabs) ui().key("Tab");
    ASSERT_EQ(focused_name(), bin);
    ui().key("Return");
    ASSERT_EQ(focused_name(), t("notifications.undo"));
  };
  // Announced as C, B, A, the notices are walked as A, B, C, so the one that moves up into B's
  // place is C.
  delete_by_keys("Aviso B");
  ui().advance(5s);
  EXPECT_NOT_SHOWS("Aviso B");
  EXPECT_THAT(focused_name(), testing::StartsWith("Aviso C")) << "the notice that took the deleted one's place";
  delete_by_keys("Aviso C");
  // The focus is still on the undo, so this Return presses it.
  ui().key("Return");
  EXPECT_SHOWS("Aviso C");
  EXPECT_THAT(focused_name(), testing::StartsWith("Aviso C")) << "the notice that the undo brought back";
  ui().key("Tab");
  EXPECT_EQ(focused_name(), t("notifications.deleteOf", {{"title", "Aviso C"}})) << "Tab goes on from there";
}

TEST_F(Notices, ClosingTheNotificationsPutsTheFocusBackOnTheirButton) {
  for (const char* title : {"Aviso C", "Aviso B", "Aviso A"})
    office.announce({.title = title, .channel = "notification"});
  start_signed_in();
  const auto focused_name = [&] { return ui().focused() ? ui().focused()->name : std::string("the window"); };
  // Matches the start of a name, as a notice's name goes on after its title. The key can be
  // changed to walk backwards.
  const auto tab_to = [&](const std::string& name, const char* tab = "Tab") {
    for (int tabs = 0; tabs < 40 && !focused_name().starts_with(name); ++tabs) ui().key(tab);
    ASSERT_THAT(focused_name(), testing::StartsWith(name));
  };
  tab_to(t("notifications.open"), "Shift+Tab");
  // By Escape, and by the panel's own close button; and again after a deletion, which gave the focus to its undo and
  // then to the notice that took its place. The bell takes the focus as the keyboard's, so that Enter opens the
  // notices again.
  for (const auto& [by_escape, deleting] : {std::pair{true, false}, {false, false}, {true, true}, {false, true}}) {
    const std::string closing =
        std::string(by_escape ? "Escape" : "the close button") + (deleting ? " after a deletion" : "");
    // Holds at the first round by the walk above, and at the later ones by the closing of the
    // round before.
    ASSERT_EQ(focused_name(), t("notifications.open")) << closing;
    ui().key("Return");
    ASSERT_TRUE(ui().shows(t("notifications.title"))) << "Enter on the bell before " << closing;
    if (deleting) {
      // Stops at the first delete button on the way, whichever notice it belongs to.
      tab_to(t("notifications.delete"));
      ui().key("Return");
      ASSERT_EQ(focused_name(), t("notifications.undo"));
      // Lets the undo run out, so that the panel is closed with the focus already moved on from
      // it.
      ui().advance(5s);
    }
    if (by_escape) {
      ui().key("Escape");
    } else {
      tab_to(t("desktop.window.close"));
      ui().key("Return");
    }
    EXPECT_FALSE(ui().shows(t("notifications.title"))) << closing;
    EXPECT_EQ(focused_name(), t("notifications.open")) << closing;
  }
  ui().key("Return");
  EXPECT_TRUE(ui().shows(t("notifications.title"))) << "Enter on the bell at the end";
}

// The page is read from its title, and Tab goes on into it rather than to the window's title bar.
TEST_F(Notices, ANoticeOpenedByKeysIsReadFromItsPagesTitle) {
  office.announce({.title = "Aviso A", .body = "Um", .channel = "notification"});
  start_signed_in();
  const auto focused_name = [&] { return ui().focused() ? ui().focused()->name : std::string("the window"); };
  ui().press(t("notifications.open"));
  for (int tabs = 0; tabs < 30 && !focused_name().starts_with("Aviso A"); ++tabs) ui().key("Tab");
  ASSERT_THAT(focused_name(), testing::StartsWith("Aviso A"));
  ui().key("Return");
  EXPECT_SHOWS("Um");
  ui().key("Tab");
  EXPECT_EQ(focused_name(), t("announcement.like"));
}

// Where the page cannot be had, what it says in its place is its heading, read as the page opens by keys.
TEST_F(Notices, AnAnnouncementThatCannotBeLoadedIsReadFromWhatItsPageSaysInstead) {
  // One way for the page to fail, the heading it must then show, and the control that the next Tab
  // must reach. That last one is null where there is none to look for.
  struct Case {
    const char* why;
    std::function<void(BackOffice&)> fail;
    const char* said;
    const char* tab_to;
  };
  const Case cases[] = {
      {"the office down", [](BackOffice& office) { office.go_down(); }, "login.errors.offline", "globalError.retry"},
      {"the announcement gone", [](BackOffice& office) { office.fail("announcements.page", 404, 10); },
       "announcement.notFoundTitle", nullptr},
  };
  office.announce({.title = "Aviso A", .body = "Um", .channel = "notification"});
  for (const auto& each : cases) {
    // Undoes the round before, whose office may still be down, as the sign-in below needs it.
    office.come_back();
    start_signed_in();
    ui().press(t("notifications.open"));
    for (int tabs = 0; tabs < 30 && !(ui().focused() && ui().focused()->name.starts_with("Aviso A")); ++tabs)
      ui().key("Tab");
    ASSERT_TRUE(ui().focused()) << each.why;
    // Fails just before the page is asked for: any earlier, and the sign-in or the notices could
    // fail in its place.
    each.fail(office);
    ui().key("Return");
    ui().settle();
    const auto heading = ui().find(t(each.said));
    EXPECT_EQ(heading.role, zr_gui::Role::Heading) << each.why;
    EXPECT_TRUE(heading.ringed) << each.why << ": reading starts at it";
    if (!each.tab_to) continue;
    ui().key("Tab");
    ASSERT_TRUE(ui().focused()) << each.why;
    EXPECT_EQ(ui().focused()->name, t(each.tab_to)) << each.why;
  }
}

TEST_F(Notices, ASecondLikeWithdrawsTheFirst) {
  office.announce({.title = "Canecas novas", .body = "Um\r\n\r\nDois", .product_codes = {seeded::mug_at_10}});
  start_signed_in();
  ui().press("Canecas novas");
  // The body's two line breaks, with an empty line between them, are shown as a single one.
  EXPECT_SHOWS("Um\nDois");
  EXPECT_SHOWS("#123");
  ui().press(t("announcement.like"));
  EXPECT_TRUE(ui().find(t("announcement.like")).checked);
  ui().press(t("announcement.like"));

  // Both presses must be sent, in their order: the first with the reaction, the second with an
  // explicit null to withdraw it.
  const auto sent = office.received("announcements.react");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_THAT(sent[0].body, testing::HasSubstr(R"("reaction":"like")"));
  EXPECT_THAT(sent[1].body, testing::HasSubstr(R"("reaction":null)"));
}

TEST_F(Notices, AnAnnouncementOutOfReachKeepsItsNoticeWhileARetryWaitsForItsAnswer) {
  office.announce({.title = "Canecas novas", .body = "Um"});
  start_signed_in();
  office.fail("announcements.page", 503);
  ui().press("Canecas novas");
  // The retry's request is held from here to the release below, so the checks between them see the
  // page while it waits.
  while_held("announcements.page", [&] { ui().press(t("globalError.retry")); });
  EXPECT_SHOWS(t("login.errors.offline"));
  EXPECT_TRUE(ui().find(t("globalError.retry")).focused);
  // Its words stand at the top of their card, under the page's back link, with no mark above them.
  const auto links = ui().find_all(t("nav.dashboard"));
  // The dashboard's name is found in more than one place; the page's own link is the one furthest
  // to the right.
  const auto back = std::ranges::max(links, {}, [](const zr_gui::testing::Seen& seen) { return seen.rect.x; });
  // With the link ending at 100, the words have to start at 144, give or take 2. A mark above them
  // would push them further down.
  const float above_words = ui().find(t("login.errors.offline")).rect.y - back.rect.bottom();
  EXPECT_NEAR(above_words, 12 + 32, 2) << "the page's gap and the card's padding, and nothing else";
  release_and_settle();
  EXPECT_SHOWS("Um");
  EXPECT_NOT_SHOWS(t("login.errors.offline"));
}

TEST_F(Notices, ALateReactionStaysWithItsOwnAnnouncement) {
  for (const char* title : {"Aviso A", "Aviso B"}) office.announce({.title = title});
  start_signed_in();
  ui().press("Aviso A");
  office.hold("announcements.react");
  // With the settling off, the waits are spelled out: for the reaction to reach the office, then
  // for B's page to show its like button.
  ui().auto_settle = false;
  ui().press(t("announcement.like"));
  office.wait_for("announcements.react");
  ui().press("back");
  ui().press("Aviso B");
  ui().wait_for(t("announcement.like"));
  // The answer to A's like arrives now, with B's page open, and must not tick B's button.
  office.heal();
  ui().settle();
  EXPECT_FALSE(ui().find(t("announcement.like")).checked);
}

TEST_F(Notices, ABannerThatAPollBringsWaitsForTheNextVisitOfTheDashboard) {
  office.announce({.title = "Aviso A"});
  start_signed_in();
  // The button's height serves as a ruler: a banner added above it pushes it down.
  const auto compare_at = ui().find(t("dashboard.compare.button")).rect;
  office.announce({.title = "Aviso B"});
  ui().advance(60s);
  // B is known by now, but nothing moves under a user who is on the dashboard.
  EXPECT_EQ(ui().find(t("dashboard.compare.button")).rect.y, compare_at.y);

  ui().press(t("nav.customers"));
  ui().press(t("nav.dashboard"));
  EXPECT_GT(ui().find(t("dashboard.compare.button")).rect.y, compare_at.y);
}

TEST_F(Notices, ABannerWhoseAnnouncementIsNoLongerListedOpensItsPageWhichSaysWhatTheOfficeAnswers) {
  office.announce({.title = "Aviso A", .channel = "banner"});
  start_signed_in();
  // From here on the list is empty, so after the next minute the banner is in sight without an
  // announcement behind it.
  office.answer("announcements.listActive", "[]", always);
  ui().advance(60s);
  ASSERT_TRUE(ui().shows("Aviso A"));
  office.answer_error("announcements.page", "NOT_FOUND");
  ui().press(t("announcement.open"));
  EXPECT_SHOWS(t("announcement.notFoundTitle"));
}

// A banner in sight may outlive its announcement in the office's list; its link is still its own.
TEST_F(Notices, ABannerLinkWhoseAnnouncementIsNoLongerListedOpensTheLinkNotThePage) {
  office.announce({.title = "Aviso A",
                   .channel = "banner",
                   .cta_label = "Abrir o link",
                   .cta_url = "https://example.com/a",
                   .tap_action = "link"});
  start_signed_in();
  office.answer("announcements.listActive", "[]", always);
  ui().advance(60s);
  ASSERT_TRUE(ui().shows("Aviso A"));
  ui().press("Abrir o link");
  EXPECT_THAT(desktop.links, testing::ElementsAre("https://example.com/a"));
  // The link has to work from what the banner holds, without asking for the page.
  EXPECT_TRUE(office.received("announcements.page").empty());
  EXPECT_SHOWS("Aviso A");
}

TEST_F(Notices, ABannerOpensOnlyWebAddresses) {
  office.announce({.title = "A", .cta_label = "Abrir pasta", .cta_url = "file:///etc/passwd", .tap_action = "link"});
  office.announce({.title = "B", .cta_label = "Ver site", .cta_url = "https://example.com/a", .tap_action = "link"});
  start_signed_in();
  ui().press("Abrir pasta");
  ui().press("Ver site");
  // Both buttons were pressed, and the match is exact, so the file address must not have reached
  // the desktop.
  EXPECT_THAT(desktop.links, testing::ElementsAre("https://example.com/a"));
}

}  // namespace
}  // namespace zr_test
