/*
 * Runs small views through a driver that presses, types, turns the wheel and lets time pass, then
 * reads back rectangles, focus, pixels and events. A view is a function of the test's state: an
 * action wrapped by send changes that state as an update, after which the view is built again and
 * compared with what was shown. The fixture's script carries the view, the theme, the
 * subscriptions and the task of the next update, so a test sets theme and subscriptions before
 * show and a task before the press that is to start it. Some tests skip the driver and ask the
 * picture decoder, the layout or the tooltip placement directly.
 */
#include "zr_gui/gui.h"

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

#include <gmock/gmock.h>

#include "support/files.h"
#include "support/pictures.h"
#include "support/stage.h"
#include "zr_base/log.h"
#include "zr_base/text.h"
#include "zr_gui/engine/items.h"
#include "zr_gui/engine/scene.h"

namespace zr_gui {
namespace {

using namespace std::chrono_literals;
using testing::Driver;
using ::testing::ElementsAre;
using zr_test::kept_in;
using zr_test::Stage;

// The driver is declared last and so is destroyed first, while the script, the event list and the
// two strings that its view and actions refer to are still there.
struct Gui : ::testing::Test {
  Driver& show(std::function<Element(const Stage::Send&)> view) {
    // The view is stored before the driver is made, since the driver plays the script. emplace
    // destroys an earlier driver first, so a test that calls show in a loop starts each turn with
    // a new window and no focus, scroll position or timer left from the last one.
    script.view = std::move(view);
    return ui.emplace(zr_test::small_window, Stage::playing(script));
  }
  // The event's name is copied into the action, which runs long after this call has returned; the
  // list it is added to is the fixture's.
  Action noting(std::string event) {
    return [this, event] { events.push_back(event); };
  }

  // The driver goes on reading this after show: a next_task set later is started by the next
  // update, and by that one alone.
  Stage::Script script;
  std::vector<std::string> events;
  std::string first, second;
  std::optional<Driver> ui;
};

// The padding leaves 580 of the window's 600. The empty Element takes neither width nor spacing,
// so three gaps of 10 and the fixed 100 leave 450. The last box would take a share of that but
// stops at 30, and the other two divide the remaining 420 by 1 to 2, which gives 140 and 280.
TEST_F(Gui, RowsShareTheFreeWidthByPortionsAndLimits) {
  auto& ui = show([](auto&) {
    return row({space(100, 10).id("fixed"), Element{}, space(portion(1), 30).id("one"),
                space(portion(2), fill).id("two"), space(fill, 10).max_width(30).id("limited")})
        .spacing(10)
        .padding(10)
        .center_y()
        .height(shrink);
  });
  // The row is as high as its tallest child, 30, and starts at 10; a child 10 high is centred at
  // 10 + (30 - 10) / 2 = 20. The box whose height is fill takes the row's 30 without making the
  // row any higher.
  EXPECT_EQ(ui.find("fixed").rect, (Rect{10, 20, 100, 10}));
  EXPECT_EQ(ui.find("one").rect, (Rect{120, 10, 140, 30}));
  EXPECT_EQ(ui.find("two").rect, (Rect{270, 10, 280, 30}));
  EXPECT_EQ(ui.find("limited").rect, (Rect{560, 20, 30, 10}));
}

TEST_F(Gui, ALongTextWrapsBeforeItsShortNeighbourDoes) {
  const std::string sentence = "a sentence that is far too long for the row it has been given to stand in";
  auto& ui = show([&](auto&) {
    return column({row({text(sentence), text("Send now")}).width(250), text(sentence + "!").one_line().max_width(100)});
  });
  // One line is 18 high, so more than 30 means that the sentence took at least a second line. Its
  // neighbour keeps its words together inside the 250, and the text with one_line stays one line
  // high although it is limited to a width of 100.
  EXPECT_GT(ui.find(sentence).rect.height, 30);
  EXPECT_EQ(ui.find("Send now").rect.height, 18);
  EXPECT_LE(ui.find("Send now").rect.right(), 250);
  EXPECT_EQ(ui.find(sentence + "!").rect.height, 18);
}

TEST_F(Gui, TheInnermostButtonTakesThePressEvenWhenDisabled) {
  auto& ui = show([&](auto& send) {
    return row({text("row").padding(10), button(text("inner")).on_press(send(noting("inner"))), button(text("off"))})
        .on_press(send(noting("outer")));
  });
  // The press on the button without an action must leave no event: it is taken by that button and
  // not passed on to the row. Only the press on the row's own text reaches the outer action.
  for (auto target : {"inner", "off", "row"}) ui.press(target);
  EXPECT_THAT(events, ElementsAre("inner", "outer"));
}

TEST_F(Gui, AFieldKeepsFocusCaretAndSelectionWhileTheViewChanges) {
  bool banner = false;
  // The banner comes from a timer and not from the user, so the view changes above the field while
  // the caret and the selection are in use.
  script.subscriptions = [&](auto& send) {
    return Subscriptions{.timers = {{"blink", 1s, send([&] { banner = !banner; })}}};
  };
  auto& ui = show([&](auto& send) {
    return column({banner ? text("banner") : Element{}, input("name", first).on_input(kept_in(first, send))});
  });
  ui.fill("name", "acão");
  // Home and Right put the caret after the a, and Shift+Right selects the c. If the new view
  // dropped the selection, the ç would be added beside the c instead of replacing it.
  for (auto keys : {"Home", "Right", "Shift+Right"}) ui.key(keys);
  ui.advance(1s);
  ASSERT_TRUE(ui.shows("banner"));
  ui.type("ç");
  EXPECT_EQ(first, "ação");
  // The field's undo history must also have outlived the change of view, or there would be nothing
  // to take back.
  ui.key("Ctrl+Z");
  EXPECT_EQ(first, "acão");
}

TEST_F(Gui, TheStateDecidesWhatAFieldHolds) {
  // The view shows the strings as the state has them: the first handler stores just the digits of
  // what was typed, and the field then holds 123, not 1a2b3. The line feed submits the field of
  // one line, whereas the editor keeps it as text.
  auto& ui = show([&](auto& send) {
    return column(
        {input("digits", first)
             .on_input([&, send](auto typed) { send.now([&, typed] { first = zr_base::text::ascii_digits(typed); }); })
             .on_submit(send(noting("submit"))),
         editor("notes", second).height(60).on_input(kept_in(second, send))});
  });
  // The handler has its own copy of send because it runs after the view function has returned,
  // when a reference to the parameter would dangle.
  ui.fill("digits", "1a2b3\n");
  ui.fill("notes", "<b>x</b>\ny");
  EXPECT_EQ(first, "123");
  EXPECT_EQ(second, "<b>x</b>\ny");
  EXPECT_THAT(events, ElementsAre("submit"));
}

TEST_F(Gui, AFrameFocusesItsFieldAndPastedLinesAreJoined) {
  auto& ui = show([&](auto& send) {
    return column({button(text("copy")).on_press(send([] {})),
                   row({text("lens"), input("search", first).on_input(kept_in(first, send))})
                       .style({.focused = {.border = black}})});
  });
  // The clipboard is written by the update that the copy button causes. On pasting, the tab and
  // the inner line break each become one space, and the break at the end adds nothing.
  script.next_task = write_clipboard("a\tb\r\nc\r\n");
  ui.press("copy");
  // The press lands on the row's text, not on the field: a row with a focused look passes the
  // focus to the field inside it.
  ui.press("lens");
  ui.key("Ctrl+V");
  EXPECT_EQ(first, "a b c");
}

TEST_F(Gui, ContentDoesNotPushABoxBeyondItsLimits) {
  auto& ui = show([](auto&) { return column({space(300, 300)}).max_width(200).max_height(100).id("box"); });
  EXPECT_EQ(ui.find("box").rect, (Rect{0, 0, 200, 100}));
}

TEST_F(Gui, ABoxIsPaintedWithSharpEdgesRoundCornersAndAShadow) {
  auto& ui = show([](auto&) {
    // The box covers x from 50 to 450 and y from 50 to 110, with a border one pixel wide. Its top
    // left corner alone is round. The shadow lies 20 lower, so it would end at y 130 and fades out
    // within the blur of 2.
    const Look look{.fill = rgb(0x00ff00), .border = rgb(0xff0000), .radius = {16, 0, 0, 0}, .shadow = {black, 20, 2}};
    return container(space(401, 61).look(look)).padding(50);
  });
  // Pixels are taken in pairs on both sides of an edge. At 51, 51 the round corner leaves the page
  // white, while the square corner at 450, 50 is border to its last pixel. Under the box, y 111 is
  // full shadow and y 134 is past its end and its blur.
  const std::pair<Point, std::uint32_t> pixels[] = {
      {{51, 51}, 0xffffff},   {{450, 50}, 0xff0000},  {{250, 49}, 0xffffff}, {{250, 50}, 0xff0000},
      {{250, 51}, 0x00ff00},  {{50, 80}, 0xff0000},   {{51, 80}, 0x00ff00},  {{449, 80}, 0x00ff00},
      {{250, 110}, 0xff0000}, {{400, 111}, 0x000000}, {{400, 134}, 0xffffff}};
  for (const auto& [at, color] : pixels) EXPECT_EQ(ui.pixel(at), color) << at.x << ", " << at.y;
}

TEST_F(Gui, TheShadowOfACardLongerThanItsListIsTheSameWhereverTheListIsScrolled) {
  auto& ui = show([](auto&) {
    const Look look{.fill = rgb(0x00ff00), .shadow = {black, 0, 20}};
    return scroll(container(space(fill, 30'000)).look(look)).padding(40).height(fill).id("page");
  });
  // Reads x from 14 to 45 at one height. The card starts at x 40, so place 16 is x 30, in the
  // shadow beside the card, and place 30 is x 44, on the card itself.
  const auto across_the_left_edge = [&] {
    std::vector<std::uint32_t> pixels;
    for (float x = 14; x < 46; ++x) pixels.push_back(ui.pixel({x, 200}));
    return pixels;
  };
  const auto at_the_top = across_the_left_edge();
  ASSERT_NE(at_the_top[16], 0xffffffu) << "a shadow beside the card";
  ASSERT_EQ(at_the_top[30], 0x00ff00u) << "the card";
  for (const float offset : {137.0f, 12'345.0f, 25'000.0f}) {
    // The list goes back to its start before each turn, so the offset is counted from the top and
    // not from where the last turn ended. A turn far larger than the list stops at its end.
    ui.wheel("page", -100'000);
    ui.wheel("page", offset);
    EXPECT_EQ(across_the_left_edge(), at_the_top) << offset;
  }
  // At the very end the padding of 40 is below the card, which therefore ends at y 360 in a window
  // 400 high. The shadow reaches 20 further, so 362 is tinted and 395 is white again.
  ui.wheel("page", 100'000);
  EXPECT_NE(ui.pixel({300, 362}), 0xffffffu) << "the shadow below the end of the card";
  EXPECT_EQ(ui.pixel({300, 395}), 0xffffffu);
}

TEST_F(Gui, AFocusRingThatWouldBeCutOffIsDrawnInside) {
  script.theme.focus_ring = rgb(0xff0000);
  // Three places for a ring inside one clipped box: a button flush with both sides, one with 10
  // free all round, and one flush on the left with room above and below. The sample points just
  // inside and just outside each button tell where the ring went.
  auto& ui = show([&](auto& send) {
    return container(
               column({button(space(fill, 40)).label("row").on_press(send(noting("row"))),
                       container(button(space(100, 40)).label("free").on_press(send(noting("free")))).padding(10),
                       container(button(space(100, 40)).label("edge").on_press(send(noting("edge")))).padding(10, 0)})
                   .width(fill))
        .padding(20, 0)
        .clip();
  });
  ui.key("Tab");
  const Rect row = ui.find("row").rect;
  EXPECT_EQ(ui.pixel({row.x + 1, row.center().y}), 0xff0000u);
  ui.key("Tab");
  const Rect free = ui.find("free").rect;
  EXPECT_EQ(ui.pixel({free.x - 2, free.center().y}), 0xff0000u);
  EXPECT_EQ(ui.pixel({free.x + 1, free.center().y}), 0xffffffu);
  // Flush with the edge on one side only, as a link at the start of a panel: inside there, and around it elsewhere.
  ui.key("Tab");
  const Rect edge = ui.find("edge").rect;
  EXPECT_EQ(ui.pixel({edge.x + 1, edge.center().y}), 0xff0000u);
  EXPECT_EQ(ui.pixel({edge.center().x, edge.y - 2}), 0xff0000u);
  EXPECT_EQ(ui.pixel({edge.center().x, edge.y + 1}), 0xffffffu);
  EXPECT_EQ(ui.pixel({edge.right() - 1, edge.center().y}), 0xffffffu);
}

TEST_F(Gui, AFocusRingBesideAScrollBarStandsClearOfIt) {
  script.theme.focus_ring = rgb(0xff0000);
  // With the bar over the content a row runs on beneath the bar, so a ring that followed the row's
  // right edge would be covered by the thumb. Both kinds of list must end the ring at the bar's
  // left.
  for (const bool over_content : {false, true}) {
    auto& ui = show([&](auto& send) {
      Element rows = column().width(fill);
      for (int place = 0; place < 10; ++place)
        rows.push(button(space(fill, 40)).label(fmt::format("row {}", place)).on_press(send(noting("row"))));
      Element list = scroll(rows).height(200).id("list");
      if (over_content) list.scrollbar_over_content();
      return container(list).padding(20);
    });
    ui.key("Tab");
    ASSERT_TRUE(ui.find("row 0").focused);
    // The thumb stands beside the first row, and the ring's right side runs along the left of the bar.
    const float bar = ui.find("list").rect.right() - engine::scrollbar_breadth;
    const float middle = ui.find("row 0").rect.center().y;
    EXPECT_EQ(ui.pixel({bar - 1, middle}), 0xff0000u) << over_content;
    EXPECT_NE(ui.pixel({bar + engine::scrollbar_breadth / 2, middle}), 0xff0000u) << over_content;
  }
}

TEST_F(Gui, AnOverlayTakesAllInputAndKeepsTabInside) {
  bool open = false;
  auto& ui = show([&](auto& send) {
    const Element dialog = column({space(0, 200), input("inside", second).on_input(kept_in(second, send)),
                                   button(text("done")).on_press(send([&] { open = false; }))});
    return column({input("beneath", first).on_input(kept_in(first, send)).on_submit(send([&] { open = true; })),
                   button(text("covered")).on_press(send(noting("covered"))).overlay(open ? dialog : Element{})});
  });
  // The place is read while nothing lies over the button, so that the later press at this point
  // really goes to what covers it.
  const Point covered = ui.find("covered").rect.center();
  // The line feed opens the dialog between the two letters. The a is already in the field beneath,
  // and the b must not follow it there.
  ui.fill("beneath", "a\nb");
  ui.press_at(covered);
  // The dialog has two stops, so three Tabs pass over its field, its button and its field again,
  // where the c is typed. One more Tab reaches the button that closes it. Had Tab left the dialog,
  // the covered button or the field beneath would have been reached.
  for (int tabs = 0; tabs < 3; ++tabs) ui.key("Tab");
  ui.type("c");
  EXPECT_EQ(first + second, "ac");
  EXPECT_TRUE(events.empty());
  ui.key("Tab");
  ui.key("Return");
  EXPECT_FALSE(open);
}

TEST_F(Gui, EscapeLeavesAFieldOfThePageAndClosesADialogEvenFromItsFieldAndTheFocusGoesBack) {
  bool open = false;
  auto& ui = show([&](auto& send) {
    // The press action of the full-size backdrop is the one place that closes this dialog, so it
    // is also what Escape has to run. The button inside notes an event, which shows at the end
    // that no key pressed it by mistake.
    const Element dialog = container(column({input("inside", second).on_input(kept_in(second, send)),
                                             button(text("ok")).on_press(send(noting("ok")))})
                                         .opaque())
                               .width(fill)
                               .height(fill)
                               .mouse({.pressed = send([&] { open = false; })});
    return column({input("beneath", first).on_input(kept_in(first, send)),
                   button(text("opener")).on_press(send([&] { open = true; })), button(text("after")).on_press({})})
        .overlay(open ? dialog : Element{});
  });
  EXPECT_TRUE(ui.find("beneath").focused) << "a page starts at its first field";
  ui.press("beneath");
  ui.key("Escape");
  EXPECT_FALSE(ui.find("beneath").focused) << "Escape leaves a field of the page";
  ui.key("Tab");
  EXPECT_TRUE(ui.find("opener").focused) << "Tab goes on from the field that was left";
  ui.key("Return");
  ASSERT_TRUE(open);
  EXPECT_TRUE(ui.find("inside").focused) << "a dialog starts at its first field";
  ui.key("Escape");
  EXPECT_FALSE(open) << "Escape in a dialog's field closes the dialog";
  EXPECT_TRUE(ui.find("opener").focused);
  ui.key("Return");
  ASSERT_TRUE(open) << "Enter presses the opener again";
  // This time the focus moves from the dialog's field to its button first: Escape must close the
  // dialog from there too, and without pressing the button.
  ui.key("Tab");
  ui.key("Escape");
  EXPECT_FALSE(open);
  EXPECT_TRUE(events.empty());
}

TEST_F(Gui, AMessageFromBehindLeavesTheFocusWhereTheUserPutIt) {
  // A poll or a sync shows a notice while the user types: on a page with a heading and a field, and on one that has
  // neither yet, in a field of the page and in one beside it.
  for (const bool whole_page : {true, false})
    for (const char* where : {"on the page", "beside"}) {
      // The bare page has no field of its own, so only the field beside it can be tried with it.
      if (!whole_page && std::string(where) != "beside") continue;
      SCOPED_TRACE(fmt::format("{} page, field {}", whole_page ? "whole" : "bare", where));
      bool notice = false;
      first.clear(), second.clear();
      // Each new view stores its action here, and the test calls it directly, so the change comes
      // without any key or press that could move the focus.
      Action arrives;
      auto& ui = show([&](auto& send) {
        arrives = send([&] { notice = !notice; });
        const Element body = whole_page ? column({notice ? text("Sincronizado").role(Role::Heading) : Element{},
                                                  text("Pedidos").role(Role::Heading),
                                                  input("on the page", first).on_input(kept_in(first, send))})
                                        : column({button(text("later")).on_press({})});
        return column({input("beside", second).on_input(kept_in(second, send)), container(body).page("list"),
                       notice ? text("Sincronizado").role(Role::Alert) : Element{}});
      });
      ui.press(where);
      ui.type("ab");
      // Three messages show the notice, hide it and show it again. One c is typed after each, and
      // abccc proves that each letter reached the same field with the caret still at the end.
      for (int message = 0; message < 3; ++message) {
        arrives();
        ui.settle();
        ui.type("c");
      }
      EXPECT_TRUE(ui.find(where).focused);
      EXPECT_EQ(std::string(where) == "beside" ? second : first, "abccc");
    }
}

TEST_F(Gui, ArrowsMoveWithinATabBarOrARadioGroupAndCtrlTabGoesRoundTheTabs) {
  int tab = 0, choice = 0;
  auto& ui = show([&](auto& send) {
    Element tabs = row(), radios = column();
    for (int index = 0; index < 3; ++index) {
      // index is copied for each action, since the loop's variable is gone when a tab is pressed;
      // the chosen tab outlives the view and is referred to.
      tabs.push(text(fmt::format("tab {}", index)).role(Role::Tab).checked(tab == index).on_press(send([&, index] {
        tab = index;
      })));
      radios.push(container(text(fmt::format("choice {}", index)))
                      .role(Role::Radio)
                      .checked(choice == index)
                      .on_press(send([&, index] { choice = index; })));
    }
    return column(
        {input("field", first).on_input(kept_in(first, send)), tabs, radios, button(text("last")).on_press({})});
  });
  ui.press("tab 0");
  // Each case starts from where the one before it ended: the key, then the tab and the choice it
  // must leave, then what has the focus. Arrows choose as they move and wrap at the ends, from tab
  // 2 to tab 0. Tab leaves the bar in one step and enters the radio group at its chosen entry.
  // Ctrl+Tab changes the tab while the focus stays on the radio group.
  const std::tuple<const char*, int, int, const char*> cases[] = {{"Right", 1, 0, "tab 1"},
                                                                  {"Right", 2, 0, "tab 2"},
                                                                  {"Right", 0, 0, "tab 0"},
                                                                  {"Left", 2, 0, "tab 2"},
                                                                  {"Tab", 2, 0, "choice 0"},
                                                                  {"Down", 2, 1, "choice 1"},
                                                                  {"Right", 2, 2, "choice 2"},
                                                                  {"Down", 2, 0, "choice 0"},
                                                                  {"Up", 2, 2, "choice 2"},
                                                                  {"Ctrl+Tab", 0, 2, "choice 2"},
                                                                  {"Ctrl+Shift+Tab", 2, 2, "choice 2"}};
  for (const auto& [key, wanted_tab, wanted_choice, focused] : cases) {
    ui.key(key);
    EXPECT_EQ(tab, wanted_tab) << key;
    EXPECT_EQ(choice, wanted_choice) << key;
    EXPECT_TRUE(ui.find(focused).focused) << key << " leaves the focus on " << focused;
  }
  ui.fill("field", "ab");
  // The caret now stands between the two letters, so the c typed after Ctrl+Tab shows by its place
  // that neither focus nor caret has moved.
  ui.key("Left");
  ui.key("Ctrl+Tab");
  EXPECT_EQ(tab, 0) << "Ctrl+Tab from a field";
  ui.type("c");
  EXPECT_EQ(first, "acb") << "the field keeps the focus and its arrows";
}

TEST_F(Gui, ArrowsMoveBetweenTheCardsOfAGrid) {
  auto& ui = show([&](auto& send) {
    const auto card = [&](const char* name) {
      return button(text(name)).width(100).role(Role::ListItem).on_press(send([] {}));
    };
    return column({row({card("a"), card("b"), card("c")}), row({card("d"), card("e")})}).role(Role::List);
  });
  ui.key("Tab");
  ASSERT_TRUE(ui.find("a").focused);
  // Left and Right follow the reading order across rows: from d back to c and on from c to d. Up
  // and Down keep the column, b to e and back. At the edges the focus stays where it is, as for Up
  // from c and Right from e.
  for (const auto& [pressed, focused] : {std::pair{"Right", "b"},
                                         {"Down", "e"},
                                         {"Left", "d"},
                                         {"Left", "c"},
                                         {"Up", "c"},
                                         {"Right", "d"},
                                         {"Right", "e"},
                                         {"Right", "e"},
                                         {"Up", "b"}}) {
    ui.key(pressed);
    ASSERT_TRUE(ui.focused()) << pressed;
    EXPECT_EQ(ui.focused()->name, focused) << "after " << pressed;
  }
}

TEST_F(Gui, AControlThatGoesHandsTheFocusToTheOneAfterItOrElseBeforeIt) {
  std::vector<std::string> shown{"a", "b", "c"};
  auto& ui = show([&](auto& send) {
    Element list = column();
    // The name is copied into each action: the erasing destroys the very string in the list that a
    // reference would point to.
    for (const auto& name : shown)
      list.push(button(text(name)).id(name).on_press(send([&shown, name] { std::erase(shown, name); })));
    return column({button(text("first")).on_press(send([] {})), std::move(list)});
  });
  // b has c after it. c is then the last control of all, so the focus goes back to a. When a goes
  // too, the nearest control left is the button above the list.
  for (const auto& [pressed, focused] : {std::pair{"b", "c"}, {"c", "a"}, {"a", "first"}}) {
    while (!ui.find(pressed).focused) ui.key("Tab");
    ui.key("Return");
    ASSERT_TRUE(ui.focused()) << "the focus of " << pressed << " drops to the window";
    EXPECT_EQ(ui.focused()->name, focused) << "after " << pressed << " has gone";
  }
}

TEST_F(Gui, F6GoesOnToTheNextPartOfTheWindowAndShiftF6Back) {
  auto& ui = show([&](auto& send) {
    Element sidebar = column({button(text("first section")).on_press(noting("first")),
                              button(text("second section")).on_press(noting("second"))});
    Element bar = row({text("no stop here"), button(text("menu")).on_press(noting("menu")),
                       button(text("theme")).on_press(noting("theme"))});
    Element page = column({text("Page").role(Role::Heading), button(text("new")).on_press(noting("new")),
                           input("search", first).on_input(kept_in(first, send))})
                       .page("page");
    // Three regions stand in the order sidebar, bar and page, although the bar and the page share
    // a column. The heading and the bar's plain text take no focus and so cannot be where a region
    // is entered.
    return row({sidebar.region(), column({bar.region(), page.region()})});
  });
  ASSERT_TRUE(ui.find("search").focused) << "the page is arrived at on its field";
  // F6 from the last region goes round to the first, and Shift+F6 from the first to the last. The
  // page is entered at its search field, not at the button that comes before it, and the sidebar
  // at its first button from either direction.
  for (const auto& [keys, focused] :
       std::initializer_list<std::pair<const char*, const char*>>{{"F6", "first section"},
                                                                  {"F6", "menu"},
                                                                  {"F6", "search"},
                                                                  {"Shift+F6", "menu"},
                                                                  {"Shift+F6", "first section"},
                                                                  {"Shift+F6", "search"}}) {
    ui.key(keys);
    EXPECT_TRUE(ui.find(focused).focused) << keys << " goes on to " << focused;
  }
}

TEST_F(Gui, AButtonOffWhileItWorksGetsTheFocusBack) {
  bool busy = false;
  // The timer exists just while the work runs, so it ends the work one second after the press that
  // began it and does not tick again.
  script.subscriptions = [&](auto& send) {
    return busy ? Subscriptions{.timers = {{"work", 1s, send([&] { busy = false; })}}} : Subscriptions{};
  };
  auto& ui = show([&](auto& send) {
    // An empty action turns the button off while it works, and a button that is off cannot hold
    // the focus. The other button stays on as a tempting place for the focus to end up for good.
    return column({input("field", first).on_input(kept_in(first, send)),
                   button(text("send")).on_press(busy ? Action{} : send([&] { busy = true; })),
                   button(text("done")).on_press(send([&] { busy = false; }))});
  });
  ui.key("Tab");
  ui.key("Return");
  ASSERT_TRUE(busy);
  EXPECT_FALSE(ui.find("send").focused);
  ui.advance(1s);
  EXPECT_TRUE(ui.find("send").focused);

  ui.key("Return");
  // The same wait again, but now the user chooses a field before it ends. Giving the focus back to
  // the button would take it out of the user's hands.
  ui.press("field");
  ui.advance(1s);
  EXPECT_TRUE(ui.find("field").focused) << "what the user chose meanwhile keeps the focus";
  EXPECT_FALSE(ui.find("send").focused);
}

TEST_F(Gui, AButtonThatBringsTheNextStepHandsTheFocusToWhereItStartsAndATabKeepsIt) {
  // The step's button is renamed in the next step, and a screen reader would not hear it: the focus goes on to the
  // step's first field, or to its heading when it has none; a tab that shows another panel keeps the focus.
  for (const bool with_field : {true, false}) {
    SCOPED_TRACE(with_field ? "a step with a field" : "a step without one");
    int step = 0, tab = 0;
    auto& ui = show([&](auto& send) {
      Element tabs = row();
      for (int index = 0; index < 2; ++index)
        tabs.push(text(fmt::format("tab {}", index)).role(Role::Tab).checked(tab == index).on_press(send([&, index] {
          tab = index;
        })));
      const Element body = step == 1 && with_field ? input("quantity", first).on_input(kept_in(first, send))
                                                   : text(fmt::format("step {} tab {}", step, tab));
      // The heading's words change with the tab as well as with the step, so a new heading is no
      // reason by itself to move the focus. The button is renamed from Continue to Review at the
      // same place in the column, and hands_focus_on tells that its press leads elsewhere.
      return column({text(fmt::format("Step {} tab {}", step, tab)).role(Role::Heading), tabs, body,
                     button(text(step == 0 ? "Continue" : "Review")).hands_focus_on().on_press(send([&] { ++step; }))})
          .page("form");
    });
    ui.press("tab 0");
    // From tab 0 the arrow chooses tab 1, which changes both the heading and the body below it,
    // and yet the focus must stay on the tab.
    ui.key("Right");
    EXPECT_TRUE(ui.find("tab 1").focused) << "the chosen tab";
    ui.key("Tab");
    ASSERT_TRUE(ui.find("Continue").focused);
    ui.key("Return");
    EXPECT_FALSE(ui.find("Review").focused);
    if (with_field)
      EXPECT_TRUE(ui.find("quantity").focused);
    else
      EXPECT_FALSE(ui.focused()) << "the heading is read, and Tab goes on from it";
  }
}

TEST_F(Gui, AWindowedListBuildsOnlyWhatIsInSight) {
  std::size_t built = 0, last_visible = 0;
  auto& ui = show([&](auto&) {
    // A builder's function captures nothing, so the counter is handed over as a pointer beside it.
    // The comma counts the row before its text is returned.
    const auto build_row = [](std::size_t* const& built, std::size_t index) {
      return ++*built, text(fmt::format("row {}.", index));
    };
    return scroll(column({space(fill, 100),
                          windowed(5000, 36, {&built, build_row}).spacing(4).on_visible([&](auto, auto end) {
                            last_visible = end;
                          })}))
        .id("list");
  });
  // A row of 36 and its spacing of 4 make 40, and 100 of free space stand above the first row. Row
  // 2000 therefore starts at 100 + 40 × 2000 and is brought exactly to the top of the window.
  ui.wheel("list", 100 + 40 * 2000);
  EXPECT_EQ(ui.find("row 2000.").rect.y, 0);
  EXPECT_FALSE(ui.shows("row 0."));
  ui.key("End");
  EXPECT_EQ(ui.find("row 4999.").rect.bottom(), 400);
  // The end of the visible range is one past the last row, so the last of 5000 rows, number 4999,
  // gives 5000. Some ten rows fit into a height of 400, so fewer than 60 built over all these
  // views means that the distance scrolled cost nothing.
  EXPECT_EQ(last_visible, 5000u);
  EXPECT_LT(built, 60u);
}

TEST_F(Gui, TabEntersAWindowedListAtItsFirstRowOrFromBelowAtItsLastThoughNeitherIsInSight) {
  // The list starts far below the window, and so its rows are not built when the button above it has the focus.
  auto& ui = show([&](auto&) {
    const auto build_row = [](std::size_t index) { return button(text(fmt::format("row {}", index))).on_press([] {}); };
    return scroll(column({button(text("above")).on_press([] {}), space(fill, 900), windowed(50, 40, build_row),
                          space(fill, 900), button(text("below")).on_press([] {})}))
        .id("page");
  });
  ui.key("Tab");
  ASSERT_EQ(ui.focused()->name, "above");
  ui.key("Tab");
  EXPECT_EQ(ui.focused()->name, "row 0");
  ui.key("Tab");
  EXPECT_EQ(ui.focused()->name, "row 1");
  // From row 1, 48 Tabs reach row 49 and one more the button below. The limit of 60 ends the loop
  // if the focus goes round in the list instead, and the check after it then fails.
  for (int tabs = 0; tabs < 60 && ui.focused()->name != "below"; ++tabs) ui.key("Tab");
  ASSERT_EQ(ui.focused()->name, "below");
  // Home takes the page back to its top while the button below keeps the focus. The list's last
  // row is then far out of sight when Shift+Tab asks for it.
  ui.key("Home");
  ui.key("Shift+Tab");
  EXPECT_EQ(ui.focused()->name, "row 49");
}

TEST_F(Gui, AFieldsDescriptionComesIntoSightWithTheFieldAsItAppearsAndOnTab) {
  // A number over the most allowed is cut, and what it was cut to is said with the field and written under it.
  const std::string cut = "Most allowed: 240";
  auto& ui = show([&](auto& send) {
    // The description appears with the fourth character, while the field already has the focus:
    // bringing the field into sight when Tab reached it is not enough, and the page has to move
    // again.
    const bool capped = first.size() > 3;
    const auto quantity = [&](std::string name, std::string& value, bool described) {
      return column({input("0", value).id(name).description(described ? cut : "").on_input(kept_in(value, send)),
                     described ? text(cut).id(name + "-cut") : Element{}})
          .spacing(4);
    };
    // The space of 420 is more than the window's height of 400, so both fields start below the
    // edge and have to be scrolled to. The space of 600 after them leaves room to scroll further.
    return scroll(column({button(text("above")).on_press([] {}), space(fill, 420), quantity("first", first, capped),
                          space(fill, 40), quantity("second", second, true), space(fill, 600)}))
        .id("page");
  });
  ui.key("Tab");
  ui.key("Tab");
  // The field is in sight before anything is typed, so what follows is about the description and
  // not about the field.
  ASSERT_TRUE(ui.find("first").focused);
  ASSERT_LE(ui.find("first").rect.bottom(), 400);
  ui.type("9999");
  EXPECT_LE(ui.find("first-cut").rect.bottom(), 400);
  ui.key("Tab");
  ASSERT_TRUE(ui.find("second").focused);
  EXPECT_LE(ui.find("second-cut").rect.bottom(), 400);
}

TEST_F(Gui, TabGoesOnPastRowsOfAWindowedListThatHoldNoControlToTheNextThatDoes) {
  // Rows 2 to 29 are words alone, as products without a price whose buttons are off, and reach past what is built.
  auto& ui = show([&](auto&) {
    const auto build_row = [](std::size_t index) {
      const std::string name = fmt::format("row {}", index);
      return index >= 2 && index < 30 ? text(name) : button(text(name)).on_press([] {});
    };
    return scroll(column({windowed(40, 40, build_row), button(text("after")).on_press([] {})})).id("page");
  });
  ui.key("Tab");
  ui.key("Tab");
  ASSERT_EQ(ui.focused()->name, "row 1");
  // Row 30 starts at 30 × 40 = 1200, three window heights below the top. The step has to pass 28
  // rows in one go, and the way back has to do the same.
  ui.key("Tab");
  EXPECT_EQ(ui.focused()->name, "row 30");
  ui.key("Shift+Tab");
  EXPECT_EQ(ui.focused()->name, "row 1");
}

TEST_F(Gui, TabPastAWindowedListWhoseRowsHoldNoControlLeavesItScrolledWhereItWas) {
  auto& ui = show([&](auto&) {
    const auto build_row = [](std::size_t index) { return text(fmt::format("line {}", index)); };
    return column({button(text("above")).on_press([] {}), scroll(windowed(200, 40, build_row)).id("list").height(300),
                   button(text("below")).on_press([] {})});
  });
  ui.wheel("list", 4000);
  const Rect shown = ui.find("line 100").rect;
  ui.key("Tab");
  ASSERT_EQ(ui.focused()->name, "above");
  // The search for a control goes through the list in both directions and finds none. It must not
  // leave a trace: the same line has to be at the same place after each key.
  for (const auto& [key, to] : {std::pair{"Tab", "below"}, std::pair{"Shift+Tab", "above"}}) {
    ui.key(key);
    EXPECT_EQ(ui.focused()->name, to) << key;
    ASSERT_TRUE(ui.shows("line 100")) << key << " threw the list back to an end";
    EXPECT_EQ(ui.find("line 100").rect, shown) << key;
  }
}

// A builder runs after the view has returned, so it can be made only of a function that captures nothing: a capture
// of a local, which would dangle by then, does not compile. The state is held by reference, and never a temporary.
template <class... Arguments>
concept builds_rows = requires {
  windowed(1, 10, {std::declval<Arguments>()...});
};
// The same question for responsive, whose builder is given the free room as a Size where a row's
// builder is given its index.
template <class... Arguments>
concept builds_from_room = requires {
  responsive({std::declval<Arguments>()...});
};

// A builder sees its state as const, so the string in which it leaves a trace of its run is
// mutable.
struct Shown {
  std::string word;
  mutable std::string seen;
};
const auto row_alone = [](std::size_t) { return Element{}; };
const auto row_of_extra = [](const int&, std::size_t) { return Element{}; };
const auto row_of_state = [](const Shown&, const int&, std::size_t) { return Element{}; };
const auto from_room = [](const int&, Size) { return Element{}; };

static_assert(builds_rows<decltype(row_alone)>);
// Without a reference in its type an argument here counts as a temporary. That is fine for the
// extra, which the builder copies, but not for the state, which it refers to: hence const Shown&
// in the next check and the refusal of a plain Shown after it.
static_assert(builds_rows<int, decltype(row_of_extra)>);
static_assert(builds_rows<const Shown&, int, decltype(row_of_state)>);
static_assert(!builds_rows<Shown, int, decltype(row_of_state)>, "a temporary state");
static_assert(builds_from_room<int, decltype(from_room)>);

TEST(Builder, RefusesCapturesAndReadsTheStateAsItIsWhenItRuns) {
  const int local = 1;
  const auto capturing_row = [&local](std::size_t) { return text(std::to_string(local)); };
  const auto copying_row = [local](const int&, std::size_t) { return text(std::to_string(local)); };
  const auto capturing_room = [&local](const int&, Size) { return text(std::to_string(local)); };
  // The shapes of these functions fit what the builder calls, as those above do, so it is the
  // capture alone that has them refused.
  const auto capturing_state_row = [&local](const Shown&, const int&, std::size_t) {
    return text(std::to_string(local));
  };
  static_assert(!builds_rows<decltype(capturing_row)>);
  static_assert(!builds_rows<const Shown&, int, decltype(capturing_state_row)>);
  static_assert(!builds_rows<int, decltype(copying_row)>, "a copy is a capture too: it goes in the extra");
  static_assert(!builds_from_room<int, decltype(capturing_room)>);

  Shown state{"before", ""};
  std::string extra = "as built";
  const Builder<std::size_t> build{state, extra, [](const Shown& state, const std::string& extra, std::size_t index) {
                                     state.seen = fmt::format("{} {} {}", state.word, extra, index);
                                     return Element{};
                                   }};
  // Both are changed between making the builder and running it. The result must show the new word
  // from the state and the old text from the extra: after as built 3.
  state.word = "after";
  extra = "changed";
  build(3);
  EXPECT_EQ(state.seen, "after as built 3") << "the state by reference, the rest as it was copied";
}

TEST_F(Gui, ListedCardsKeepClearOfTheScrollbarAndKeepTheirWidthWhenItComes) {
  struct Case {
    int cards;
    float right_padding;
    bool bar_over_content;
    float card_width;
  };
  // The window is 600 wide and the bar 10; a card is 100 high in a view of 400. Three cards fit, and keep the width
  // that they will have once more come.
  for (const auto [cards, right_padding, bar_over_content, card_width] : {
           Case{3, 0, false, 590},
           Case{20, 0, false, 590},
           Case{20, 4, false, 590},
           Case{20, 16, false, 584},
           Case{20, 0, true, 600},
       }) {
    auto& ui = show([&](auto&) {
      Element cards_column = column().spacing(8);
      for (int card = 0; card < cards; ++card)
        cards_column.push(space(fill, 100).background(white).id(fmt::format("card {}", card)));
      Element area = scroll(cards_column).height(fill).padding({.right = right_padding}).id("list");
      return bar_over_content ? area.scrollbar_over_content() : area;
    });
    EXPECT_EQ(ui.find("card 0").rect.width, card_width) << cards << " cards, padding " << right_padding;
    // Three cards and their gaps are 316 high and have nowhere to scroll in a view of 400; with
    // twenty the list really moves. The width must hold in either case.
    ui.wheel("list", 150);
    EXPECT_EQ(ui.find("card 1").rect.width, card_width) << "scrolled, " << cards << " cards";
  }

  // A wide table scrolled across keeps its bottom row above the bar.
  for (const auto& [table_width, area_height] : {std::pair{500.0f, 80.0f}, {900.0f, 90.0f}}) {
    auto& ui = show([&](auto&) {
      return column({scroll(space(table_width, 80).background(white).id("table"), Scrolls::Across).id("across"),
                     space(fill, 20).id("below")});
    });
    EXPECT_EQ(ui.find("below").rect.y, area_height) << table_width;
    EXPECT_EQ(ui.find("table").rect.height, 80) << table_width;
  }
}

TEST_F(Gui, AFieldScrolledAwayIsNeitherSeenNorPressed) {
  auto& ui = show([&](auto& send) {
    return column(
        {button(space(fill, 100)).background(white).on_press(send(noting("header"))),
         scroll(column({input("name", first).on_input(kept_in(first, send)), space(fill, 1000)})).id("page")});
  });
  // Solid blocks are typed so that a point inside the field's text is sure to be dark and not fall
  // between the strokes of a letter.
  ui.fill("name", "████████");
  EXPECT_NE(ui.pixel({20, 108}), 0xffffffu);
  ui.wheel("page", 50);
  // Scrolled by 50, the dark point from y 108 would come to y 58, which belongs to the header. It
  // must be cut off there in the picture and for the pointer alike, so the press reaches the
  // header's button.
  EXPECT_EQ(ui.pixel({20, 58}), 0xffffffu);
  ui.press_at({20, 58});
  EXPECT_THAT(events, ElementsAre("header"));
}

/// A red picture, large enough that decoding and scaling it take a while.
/// An uncompressed 24-bit BMP of a red square.
std::string red_bitmap(int side) {
  // A row of a BMP is filled up to a multiple of four bytes: 7 pixels are 21 bytes and take 24.
  const int row_bytes = (side * 3 + 3) / 4 * 4, data_bytes = row_bytes * side;
  // The numbers of a BMP are written with the lowest byte first: 54 in four bytes is 54, 0, 0, 0.
  const auto little = [](std::string& bytes, std::uint32_t value, int count) {
    for (int byte = 0; byte < count; ++byte) bytes += static_cast<char>(value >> (8 * byte) & 0xff);
  };
  std::string bitmap = "BM";
  // The two headers are 14 and 40 bytes long, 54 together. That sum is both what the file has
  // beyond its pixels and, two fields later, the place where they start.
  little(bitmap, 54 + data_bytes, 4);
  little(bitmap, 0, 4);
  little(bitmap, 54, 4);
  // The second header in its order: its own length, width, height, one plane, 24 bits to a pixel,
  // no compression, and the length of the pixel data. The 16 zero bytes after these make up the
  // rest of its 40.
  for (const auto& [value, count] : {std::pair{40, 4}, {side, 4}, {side, 4}, {1, 2}, {24, 2}, {0, 4}, {data_bytes, 4}})
    little(bitmap, static_cast<std::uint32_t>(value), count);
  bitmap.append(16, '\0');
  const std::size_t header = bitmap.size();
  // The new bytes are zero, which is black. Pixels are stored as blue, green and red, so setting
  // the third byte of each makes it red and leaves the filling bytes at the row's end alone.
  bitmap.resize(header + data_bytes);
  for (int row = 0; row < side; ++row)
    for (int column = 0; column < side; ++column) bitmap[header + row * row_bytes + column * 3 + 2] = '\xff';
  return bitmap;
}

// At 2400 pixels a side the bitmap has over 17 million bytes of pixels, so it is encoded again
// before it becomes a picture. The tests that paint it can then see a moment when it is not
// decoded yet.
Picture large_red_picture() { return Picture::from_bytes(reencode_picture(red_bitmap(2400), {}).value()).value(); }

TEST_F(Gui, EveryKindOfPictureReadsAndDecodesAndOtherBytesDoNot) {
  using Format = zr_gui::Encoding::Format;
  const std::string bitmap = red_bitmap(7);
  // One red pixel of each.
  const std::string gif(
      "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,"
      "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02"
      "D\x01\x00;",
      35);
  const std::string webp(
      "RIFF\x1a\x00\x00\x00WEBPVP8L\x0d\x00\x00\x00\x2f\x00\x00\x00\x10\x07\x10\x11\x11\x88\x88\xfe\x07\x00", 34);
  for (const auto& [kind, bytes, side] :
       {std::tuple{"PNG", reencode_picture(bitmap, {.format = Format::Png}).value(), 7},
        {"JPEG", reencode_picture(bitmap, {.format = Format::Jpeg}).value(), 7},
        {"BMP", bitmap, 7},
        {"GIF", gif, 1},
        {"WebP", webp, 1}}) {
    const auto picture = Picture::from_bytes(bytes);
    ASSERT_TRUE(picture) << kind;
    EXPECT_EQ(picture->size(), (Size{float(side), float(side)})) << kind;
    EXPECT_TRUE(reencode_picture(bytes, {.format = Format::Png})) << kind;
  }
  // These are beginnings with nothing usable behind them, among them the bare signatures of PNG
  // and JPEG. Recognising the kind of a picture must not be enough to accept it.
  for (const std::string bytes : {"", "RIFF", "RIFF\x04\x00\x00\x00WEB", "\x89PNG\r\n\x1a\n", "\xff\xd8\xff"}) {
    EXPECT_FALSE(Picture::from_bytes(bytes)) << bytes.size();
    EXPECT_FALSE(reencode_picture(bytes, {})) << bytes.size();
  }
}

/// A progressive JPEG with its last scan repeated, each time after `between`: every scan is decoded over the whole
/// picture again.
std::string with_last_scan_repeated(int times, std::string_view between = "") {
  std::string jpeg = zr_test::read_file(zr_test::source_dir() / "tests/zr_gui/fixtures/progressive.jpg");
  // A JPEG closes with a marker of two bytes, and the last 0xFF 0xDA starts its last scan. The
  // copies go in between that scan and the closing marker, so the file still ends as a whole one
  // does.
  const std::size_t end = jpeg.size() - 2, last = jpeg.rfind("\xff\xda");
  const std::string scan = jpeg.substr(last, end - last);
  std::string more;
  for (int time = 0; time < times; ++time) more.append(between).append(scan);
  return jpeg.insert(end, more);
}

TEST_F(Gui, AJpegOfEndlessScansIsRefusedAtOnceAndOneOfAFewScansDecodes) {
  using Clock = std::chrono::steady_clock;
  // A 1,024 px square of ten scans, as encoders write them, and then of some more.
  for (const int more : {0, 25}) {
    const std::string usual = with_last_scan_repeated(more);
    EXPECT_TRUE(Picture::from_bytes(usual)) << more;
    EXPECT_TRUE(reencode_picture(usual, {})) << more;
  }
  // Bytes between segments, and right after the start, are skipped by the decoder, and so cannot hide a scan.
  std::string after_start = with_last_scan_repeated(10'000);
  // The first two bytes are the marker that starts a JPEG. A reader that expected the next segment
  // exactly behind it would lose its way here and count no scans at all.
  after_start.insert(2, "\x01");
  const std::pair<std::string, std::string> endless_ones[] = {
      {"1,000 scans", with_last_scan_repeated(1000)},
      {"10,000 scans", with_last_scan_repeated(10'000)},
      {"bytes between", with_last_scan_repeated(10'000, "\x01\x02")},
      {"a byte after the start", after_start}};
  for (const auto& [name, endless] : endless_ones) {
    // The time covers both the picture and its encoding anew. Each scan costs a pass over the
    // picture, so the refusal has to come from counting scans and not from decoding them until a
    // limit is met.
    const auto start = Clock::now();
    EXPECT_FALSE(Picture::from_bytes(endless)) << name;
    EXPECT_FALSE(reencode_picture(endless, {})) << name;
    EXPECT_LT(Clock::now() - start, 1s) << name;
  }
}

/// A PNG of a red column, 1 × 40, with a text after its header, as encoders write one.
std::string png_with_text() {
  // The text goes in at byte 33: 8 bytes of signature, then a header chunk of 4 for its length, 4
  // for its name, 13 of data and 4 for its checksum.
  std::string png = reencode_picture(zr_test::bitmap(1, 40, 0xff0000), {.format = Encoding::Format::Png}).value();
  // The signature and the header chunk.
  return png.insert(33, zr_test::png_chunk("tEXt", std::string_view("Comment\0a red column", 21)));
}

TEST_F(Gui, APngWhoseChunkSaysItHoldsMoreThanTheFileIsRefusedAndAWholeOneReads) {
  const std::string png = png_with_text();
  // A chunk starts with its length, four bytes before its name, so both places point at the length
  // that is to be forged.
  const std::size_t data = png.find("IDAT") - 4, end = png.rfind("IEND") - 4;
  // A chunk that announces far more than follows it: its start and a short text, with no checksum.
  // Behind the end chunk it does no harm, as the cases below show, and before it the whole file is
  // refused.
  const std::string claim = zr_test::png_chunk_start(0x626d7025, "tEXt") + "Title" + std::string(1, '\0') + "a title";
  for (const auto& [name, bytes] : {std::pair{"as encoders write it", png},
                                    {"with bytes after its end", png + "\x01\x02 stray bytes"},
                                    {"with a chunk's start after its end", png + claim}}) {
    const auto picture = Picture::from_bytes(bytes);
    ASSERT_TRUE(picture) << name;
    EXPECT_EQ(picture->size(), (Size{1, 40})) << name;
    EXPECT_TRUE(reencode_picture(bytes, {.format = Encoding::Format::Png})) << name;
  }
  // PNG writes a length with the highest byte first. Each byte is made unsigned before it is
  // shifted, or one of 0x80 and more would bring in set bits above it.
  const auto length_at = [&](std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(png[at])} << 24 | static_cast<unsigned char>(png[at + 1]) << 16 |
           static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]);
  };
  // Works on a copy and overwrites four bytes, so the file keeps its size and just its claim
  // changes.
  const auto with_length = [&](std::size_t at, std::uint32_t length) {
    return std::string(png).replace(at, 4, zr_test::png_chunk_start(length, ""));
  };
  // After the data of the picture come 4 bytes of checksum and 12 of the end chunk, 16 in all. A
  // length 13 greater needs 13 + 4 = 17 of them, one more than there are. The greatest length,
  // with anything added in 32 bits, would wrap to a small number and seem to fit.
  for (const auto& [name, bytes] :
       {std::pair{"cut after a text that claims 1.6 GB", png.substr(0, data) + claim},
        {"a text that claims 1.6 GB before the data", std::string(png).insert(data, claim)},
        {"data that claims a byte more than the file holds", with_length(data, length_at(data) + 13)},
        {"an end that claims a byte", with_length(end, 1)},
        {"data that claims more than the format allows", with_length(data, 0x80000000)},
        {"data that claims 4 GB, which wraps in 32 bits", with_length(data, 0xffffffff)}}) {
    EXPECT_FALSE(Picture::from_bytes(bytes)) << name;
    EXPECT_FALSE(reencode_picture(bytes, {.format = Encoding::Format::Png})) << name;
  }
}

TEST_F(Gui, APictureIsReadByItsNameOrNotAtAll) {
  show([](auto&) { return space(); });
  const Picture red = large_red_picture();
  const engine::Box laid_out =
      engine::lay_out(row({picture(red).square(40), picture(red).square(40).label("Caneca"), text("after")}),
                      {400, true}, {100, true}, 0, 0);
  std::vector<std::pair<Role, std::string>> read;
  for (const auto& item : engine::items_of(laid_out)) read.emplace_back(item.role, item.name);
  // Three things are laid out and two are read: the picture without a label is left out
  // altogether, rather than read as a picture without a name.
  EXPECT_THAT(
      read, ElementsAre(std::pair{Role::Picture, std::string("Caneca")}, std::pair{Role::Text, std::string("after")}));
}

/// Rows of a long list, of what a list's rows are made of: boxes with borders, corners and shadows, texts and icons,
/// and a look that changes under the pointer.
Element list_row(std::size_t index) {
  static constexpr Glyph mark{"M4 4 L20 20 M20 4 L4 20", ""};
  // The rows differ on purpose: one in three has a shadow, and the length of the text and the
  // width of the last box change with the index. A strip of pixels moved to the wrong place would
  // then not match the row that belongs there.
  const Style card{.rest = {.fill = white,
                            .border = rgb(0x336699, 0.5f),
                            .radius = 10,
                            .shadow = {index % 3 ? Color{} : rgb(0x000000, 0.3f), 3, 6}},
                   .hovered = {.fill = rgb(0xffeecc), .text = rgb(0xaa0000)}};
  return button(row({glyph(mark, 18), text(fmt::format("row {}: {}", index, std::string(index % 17, 'x'))),
                     space(fill, 1), space(10 + index % 5 * 4, 12).background(rgb(0x22aa44), 6)})
                    .spacing(8)
                    .center_y()
                    .padding(8, 12))
      .style(card)
      .on_press([] {});
}

TEST_F(Gui, ScrollingMovesWhatIsPaintedAndPaintsWhatComesIntoSightAsAFreshPaintWould) {
  struct Case {
    const char* name;
    /// What the list lies in.
    std::function<Element(Element)> around;
    /// Whether pixels can be moved: only over one colour.
    bool moves;
  };
  const auto windowed_rows = [] { return windowed(400, 40, list_row).spacing(6); };
  const Case cases[] = {
      {"in a panel of one colour",
       [](Element list) { return container(std::move(list)).padding(16).background(rgb(0xeef2f7), 16); }, true},
      {"over a window's background", [](Element list) { return list; }, true},
      {"in a rounded panel whose corners lie under it",
       [](Element list) { return std::move(list).background(rgb(0xeef2f7), 24); }, false},
      {"under the shadow of a header above it",
       [](Element list) {
         return column(
             {container(space(fill, 40)).look({.fill = white, .radius = 12, .shadow = {rgb(0x000000, 0.4f), 8, 16}}),
              std::move(list)});
       },
       true},
      {"under a badge that stays where it is",
       [](Element list) {
         // The badge lies over the list but does not scroll with it. Moving the pixels beneath
         // would drag a copy of it along, so its place and the trail it leaves must be painted
         // again, while the rest is still moved.
         return stack({std::move(list), container(space(90, 30).background(rgb(0xcc3300), 8)).padding(150, 200)});
       },
       true},
  };
  for (const auto& [name, around, moves] : cases) {
    auto& ui = show([&](auto&) {
      return column({text("Header above the list").size(20).padding(10),
                     around(scroll(windowed_rows()).id("list").height(fill))})
          .height(fill);
    });
    const Point over = ui.find("list").rect.center();
    // With the pointer resting on the list, each turn can bring another row under it, so the
    // hovered look has to move on as the rows do.
    ui.hover_at(over);
    ASSERT_EQ(ui.stale_pixels(), 0u) << name;
    // Small, large and backward turns are mixed, since a backward one uncovers a strip at the top
    // instead of the bottom. Twelve turns painted in full would be 12 × 240,000 = 2,880,000
    // pixels, and moving must stay below half of that.
    const auto turns = {37.0f, 60.0f, 60.0f, 13.0f, 120.0f, -45.0f, 60.0f, 1.0f, 250.0f, -7.0f, 60.0f, 60.0f};
    const std::uint64_t whole_window = 600 * 400 * turns.size();
    std::uint64_t painted = 0;
    for (const float pixels : turns) {
      const std::uint64_t before = ui.painted_pixels();
      ui.wheel(over, pixels);
      painted += ui.painted_pixels() - before;
      // Checked after each turn and not once at the end, because a later turn could paint over
      // what an earlier one left wrong.
      ASSERT_EQ(ui.stale_pixels(), 0u) << name << ", after " << pixels << " px";
    }
    // Where pixels cannot be moved, each turn has to paint at least the whole area of the list.
    const Rect list = ui.find("list").rect;
    if (moves)
      EXPECT_LT(painted, whole_window / 2) << name << ": what was painted is moved, not painted again";
    else
      EXPECT_GE(painted, static_cast<std::uint64_t>(list.width * list.height) * turns.size())
          << name << ": moved pixels would carry the corners along";
  }
}

TEST_F(Gui, AFocusRingScrolledAcrossTheEdgeOfItsListIsPaintedAsAFreshPaintWould) {
  script.theme.focus_ring = rgb(0xff0000);
  auto& ui = show([&](auto& send) {
    return column({text("Header above the list").size(20).padding(10),
                   scroll(column({space(fill, 30),
                                  container(button(text("first row")).on_press(send(noting("first")))).padding(8, 20),
                                  space(fill, 900)}))
                       .id("list")
                       .height(fill)})
        .height(fill);
  });
  ui.key("Tab");
  ASSERT_EQ(ui.focused()->name, "first row");
  const Point over = ui.find("list").rect.center();
  ASSERT_EQ(ui.stale_pixels(), 0u);
  // The ring runs around the row while all of it fits, and inside it once the edge of the list would cut it off.
  for (const float pixels : {20.0f, 10.0f, 10.0f, 10.0f, -10.0f, -10.0f, -10.0f, -20.0f}) {
    // The button starts 38 below the list's top, 30 of space and 8 of padding. The first four
    // turns bring it to 18, 8, -2 and -12, so it crosses the edge, and the others take it back to
    // where it began. The ring changes its place on the way, in both directions.
    ui.wheel(over, pixels);
    EXPECT_EQ(ui.stale_pixels(), 0u) << "after " << pixels << " px";
  }
}

TEST_F(Gui, APictureIsPaintedOnItsBackdropUntilItIsDecodedThenOnceMore) {
  const Picture red = large_red_picture();
  auto& ui = show([&](auto&) {
    return column({container(picture(red).width(100).height(100).background(rgb(0x00ff00))).padding(20),
                   text("Beside the picture")});
  });
  // The point is the middle of the picture, 20 of padding and half of 100. It shows the picture's
  // own background for as long as the decoding goes on.
  EXPECT_EQ(ui.pixel({70, 70}), 0x00ff00u) << "the paint does not wait for the picture";
  const std::uint64_t before = ui.painted_pixels();
  ui.wait_until([&] { return ui.painted_pixels() > before; });
  EXPECT_FALSE(ui.working());
  // The picture covers 10,000 pixels and the window 240,000. One repaint of the picture's place
  // lies between the two limits, the first pixel count and a quarter of the window.
  const std::uint64_t painted = ui.painted_pixels() - before;
  EXPECT_GE(painted, 100u * 100);
  EXPECT_LT(painted, 600u * 400 / 4) << "only the picture's place is painted again";
  // Ten seconds pass with nothing to do. A count that still grew would mean that the arrival of
  // the picture had left something asking for paint.
  ui.advance(10s);
  ui.settle();
  EXPECT_EQ(ui.painted_pixels(), before + painted) << "nothing is painted again while idle";
  // JPEG does not keep a colour exactly, so the lower four bits of each part are left out of the
  // comparison.
  EXPECT_EQ(ui.pixel({70, 70}) & 0xf0f0f0, 0xf00000u) << "red, as JPEG keeps it";
  EXPECT_EQ(ui.stale_pixels(), 0u);
}

TEST_F(Gui, PicturesDecodedWhileTheirListScrollsArePaintedWhereTheyHaveMovedTo) {
  const Picture red = large_red_picture();
  auto& ui = show([&](auto&) {
    return scroll(windowed(200, 80,
                           {red,
                            [](const Picture& red, std::size_t index) {
                              return row({picture(red).square(60).background(rgb(0x00ff00)),
                                          text(fmt::format("row {}", index))})
                                  .spacing(8)
                                  .padding(10);
                            }}))
        .id("list")
        .height(fill);
  });
  const Point over = ui.find("list").rect.center();
  // The list is turned at once, without waiting for a picture, so the decoding begun for the first
  // view ends when its rows have moved by 204 in all.
  for (const float pixels : {37.0f, 60.0f, -13.0f, 120.0f}) ui.wheel(over, pixels);
  const Rect shown = ui.find("row 4").rect;
  // The text starts 10 + 60 + 8 = 78 from the row's left, and the picture's middle is at 10 + 30 =
  // 40, which is 38 to the left of the text.
  const Point in_picture{shown.x - 38, shown.center().y};
  // Red at the place where the picture is now, and nothing stale elsewhere, must both come true. A
  // picture painted where its row stood before the scrolling would leave the wait without an end.
  ui.wait_until([&] { return (ui.pixel(in_picture) & 0xf0f0f0) == 0xf00000u && ui.stale_pixels() == 0; });
}

TEST_F(Gui, AnUpdateThatChangesNothingShownBuildsNoNewViewUnlessAnotherDoes) {
  int views = 0, presses = 0;
  auto& ui = show([&](auto& send) {
    ++views;
    return column({button(text("count")).on_press(send([&] { ++presses; })), text(std::to_string(presses))});
  });
  const int shown = views;
  // The press counts up as ever, but its update declares the view unchanged. The state is then
  // ahead of the screen: one press has happened and 0 is still shown.
  script.next_task = view_unchanged();
  ui.press("count");
  EXPECT_EQ(views, shown);
  EXPECT_FALSE(ui.shows("1"));
  // The next one is shown, and what the first changed with it.
  ui.press("count");
  EXPECT_EQ(views, shown + 1);
  EXPECT_TRUE(ui.shows("2"));

  // Another part of the same update that changed what is shown has it built, in either order.
  const Stage::Task kept = view_unchanged(), changed = view_changed();
  // The word of the one that changed something wins, whichever comes first in the sum; otherwise a
  // change would be left unseen until some later update.
  for (const auto& both : {kept + changed, changed + kept}) {
    script.next_task = both;
    ui.press("count");
    EXPECT_TRUE(ui.shows(std::to_string(presses)));
  }
  // One view for the plain press and one for each of the two sums: joining two tasks does not
  // build the view twice.
  EXPECT_EQ(views, shown + 3);
}

TEST_F(Gui, AnAbortedTaskIsStoppedAndDeliversNothing) {
  TaskGuard guard;
  auto& ui = show([&](auto& send) { return button(text("go")).on_press(send([] {})); });
  // Blocks its worker until it is told to stop and then answers all the same, so the test sees
  // both that the stop arrives and that a late answer is dropped. The promise is declared before
  // the callback that sets it, and so outlives it.
  const auto until_stopped = [&](std::stop_token stop) {
    std::promise<void> stopped;
    const std::stop_callback wake(stop, [&] { stopped.set_value(); });
    stopped.get_future().wait();
    return noting("old");
  };
  // The first press must return while its work still waits: settling there would wait for work
  // that ends only by the second press.
  ui.auto_settle = false;
  script.next_task = (Stage::Task::work(until_stopped) + Stage::Task::delay(1s, noting("old timer"))).guarded_by(guard);
  ui.press("go");
  // Takes over the same guard, which stops both parts of the first task, the waiting work and the
  // delay of one second. The answer of the work is handed to then, which makes of it a second
  // task, here a timer.
  script.next_task = Task<std::string>::work([](auto) {
                       return "new";
                     }).then([&](auto name) {
                         return Stage::Task::delay(2s, noting(name));
                       }).guarded_by(guard);
  ui.press("go");
  ui.settle();
  // Two seconds are enough for the old timer of one second too, so its absence from the events
  // shows that it was stopped and not merely late.
  ui.advance(2s);
  EXPECT_THAT(events, ElementsAre("new"));
}

TEST_F(Gui, WorkOnOneLaneRunsOnePieceAfterAnotherInTheOrderGivenAndAnswersInThatOrder) {
  std::mutex mutex;
  std::vector<std::string> ran;
  int running = 0, most_at_once = 0;
  // Each piece counts itself in, takes its time and counts itself out. The lock is released while
  // it sleeps; held throughout, it would keep the pieces apart by itself and the greatest count
  // would be 1 even without a lane.
  const auto piece = [&](std::string name, std::chrono::milliseconds takes) {
    return [&, name, takes] {
      {
        const std::lock_guard lock(mutex);
        most_at_once = std::max(most_at_once, ++running);
      }
      std::this_thread::sleep_for(takes);
      const std::lock_guard lock(mutex);
      --running;
      ran.push_back(name);
      return noting(name);
    };
  };
  const Lane lane{"test"};
  auto& ui = show([&](auto& send) { return button(text("go")).on_press(send([] {})); });
  ui.auto_settle = false;
  // The first takes longest: on workers of their own, those after it would end and answer first.
  script.next_task =
      Stage::Task::in_lane(lane, piece("first", 60ms)) + Stage::Task::in_lane(lane, piece("second", 20ms));
  ui.press("go");
  // Given by a later update while the first pieces may still be running, these must queue behind
  // them. The last piece has no answer, so it appears among what ran but not among the events.
  script.next_task = Stage::Task::in_lane(lane, piece("third", 0ms)) + Stage::Task(in_lane(lane, [&] {
                       const std::lock_guard lock(mutex);
                       ran.push_back("effect");
                     }));
  ui.press("go");
  ui.settle();
  EXPECT_THAT(ran, ElementsAre("first", "second", "third", "effect"));
  EXPECT_THAT(events, ElementsAre("first", "second", "third"));
  EXPECT_EQ(most_at_once, 1);
}

TEST_F(Gui, AClosingWindowWaitsForWhatALaneStillHasToWrite) {
  // Written by the lane's worker and read by the test, and therefore atomic.
  std::atomic<int> written = 0;
  auto& ui = show([&](auto& send) { return button(text("go")).on_press(send([] {})); });
  ui.auto_settle = false;
  // Longer than the other workers are waited for, as a few saves on a slow disk take.
  const auto slow_write = [&] {
    std::this_thread::sleep_for(1300ms);
    ++written;
  };
  script.next_task = Stage::Task(in_lane(Lane{"test"}, slow_write)) + Stage::Task(in_lane(Lane{"test"}, slow_write));
  ui.press("go");
  // The local ui is a reference to the driver and hides the fixture's optional, which is what has
  // to be emptied. That destroys the driver, and the reference must not be used after it. Both
  // writes, 2.6 seconds one after the other, have to be finished when this returns.
  this->ui.reset();
  EXPECT_EQ(written, 2) << "the user's work still on its way to the disk when the window closed";
}

TEST_F(Gui, ATaskThatThrowsIsLoggedAndGivesItsFailureInPlaceOfItsAnswer) {
  // The observer can be called from the threads on which the tasks fail, so the list is guarded.
  std::mutex mutex;
  std::vector<std::string> logged;
  zr_base::log::observe([&](const zr_base::log::Event& event) {
    const std::lock_guard lock(mutex);
    if (event.message == "a task failed") logged.push_back(event.fields[0].value + ": " + event.fields[1].value);
  });
  auto& ui = show([&](auto& send) { return button(text("go")).on_press(send([] {})); });
  const auto throwing = [](std::stop_token) -> Action { throw std::out_of_range("no such column"); };
  const auto answered = [&] { return noting("failed"); };
  // Three ways to fail: with a replacement for the answer, which must arrive as the event; without
  // one, where the log alone tells of it; and with something thrown that is no std::exception and
  // has no message to give. None of them may end the program.
  for (auto task : {Stage::Task::work(throwing, answered), Stage::Task::work(throwing),
                    Stage::Task(in_background([](std::stop_token) { throw 42; }))}) {
    script.next_task = std::move(task);
    ui.press("go");
    ui.settle();
  }
  // The observer refers to the mutex and the list of this test, so it is taken away before they go
  // out of scope.
  zr_base::log::observe({});
  EXPECT_THAT(events, ElementsAre("failed"));
  EXPECT_THAT(logged, ElementsAre("std::function<void ()>: no such column", "std::function<void ()>: no such column",
                                  "work in the background: an exception of an unknown type"));
}

TEST_F(Gui, ATimerKeepsItsRhythmAcrossUpdatesAndEndsWithItsSubscription) {
  // Asked again after each update. Once two ticks are noted it names no timer, and that is what
  // ends the timer.
  script.subscriptions = [&](auto& send) {
    return events.size() < 2 ? Subscriptions{.timers = {{"tick", 5s, send(noting("tick"))}}} : Subscriptions{};
  };
  auto& ui = show([&](auto& send) { return button(text("update")).on_press(send([] {})); });
  // The update at four seconds offers the same timer again. If that started it afresh, nothing
  // would have come at five seconds, one second later.
  ui.advance(4s);
  ui.press("update");
  ui.advance(1s);
  EXPECT_EQ(events.size(), 1u);
  // Sixty seconds would hold twelve more ticks. One comes, and the subscription is gone after it.
  ui.advance(60s);
  EXPECT_EQ(events.size(), 2u);
}

TEST(Tooltip, WithNoRoomOnItsSideStandsOnTheOtherRatherThanOverWhatItNames) {
  const Size room{600, 400}, tip{200, 30};
  struct Case {
    const char* where;
    Rect around;
    Side side;
    Point at;
  };
  // The tip is centred on what it names: in the first case the middle is at x 140, so it starts at
  // 140 - 100 = 40. In the second, 390 + 30 is past the height of 400, so it goes above, to 350 -
  // 30 = 320. Beside something it is centred by height: 120 - 15 = 105.
  const Case cases[] = {
      {"room below", {100, 100, 80, 40}, Side::Bottom, {40, 140}},
      {"none below", {100, 350, 80, 40}, Side::Bottom, {40, 320}},
      {"none above", {100, 10, 80, 40}, Side::Top, {40, 50}},
      {"none to the right", {450, 100, 80, 40}, Side::Right, {250, 105}},
      {"none to the left", {10, 100, 80, 40}, Side::Left, {90, 105}},
      {"wider than the room beside it", {500, 100, 80, 40}, Side::Bottom, {400, 140}},
      {"no room either way", {0, 0, 600, 380}, Side::Bottom, {200, 370}},
  };
  // Two cases are pushed back inside instead of changing sides. Centred, the sixth would run from
  // 440 to 640, so it is moved to 400. The last has room neither below nor above, so it stays
  // below and is moved up from 380 to 370, over what it names.
  for (const auto& [where, around, side, at] : cases)
    EXPECT_EQ(engine::tooltip_place(around, tip, side, room), at) << where;
}
}  // namespace
}  // namespace zr_gui
