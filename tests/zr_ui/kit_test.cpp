/*
 * Shows widgets of the kit in a test window and checks what a user meets there: places, pixels,
 * focus, and what presses and keys change. A test on the fixture hands `show` a view and gets a
 * driver that finds elements by text or id, acts on them and reads pixels. The views read local
 * variables by reference and their handlers change them through `send`, so each action shows in
 * the next view. The remaining tests call palette, text and chart functions directly. Many
 * expected numbers are sums of the kit's paddings and sizes and change along with them.
 */
#include "zr_ui/kit.h"

#include <gmock/gmock.h>

#include "support/files.h"
#include "support/picture_ways.h"
#include "support/pictures.h"
#include "support/stage.h"
#include "zr_gui/engine/layout.h"
#include "zr_ui/charts/bars.h"
#include "zr_ui/charts/labels.h"
#include "zr_ui/charts/trend.h"
#include "zr_ui/components/banner.h"
#include "zr_ui/components/text.h"

namespace zr_ui {
namespace {

using namespace kit;
using ::testing::DoubleEq;
using ::testing::Pointwise;
using zr_gui::testing::Driver;
using zr_test::Stage;

// The script is declared before the driver and so is destroyed after it, which keeps it alive for
// as long as the window plays it.
struct Kit : ::testing::Test {
  // Starts a new window each time, in the light palette. The reference returned holds until the
  // next call, so a loop has to take it anew on each turn.
  Driver& show(std::function<Element(const Stage::Send&)> view,
               const zr_gui::WindowSettings& window = zr_test::small_window) {
    script = {.view = std::move(view), .theme = theme_of(Palette::Light)};
    // The earlier window ends here, before the next is prepared; emplace alone would evaluate its
    // arguments while the old one still stood.
    ui.reset();
    return ui.emplace(window, Stage::playing(script));
  }

  Stage::Script script;
  std::optional<Driver> ui;
};

TEST_F(Kit, TheLastRowOfAGridLinesUp) {
  auto& ui = show([](auto&) {
    Elements cells;
    for (auto name : {"a", "b", "c", "d", "e"}) cells.push_back(text(name).width(fill));
    return grid(cells, 3, 15);
  });
  // The window is 600 wide: three cells of 190 and two gaps of 15. The second column begins at 190
  // + 15 = 205 and the second row at 18 + 15 = 33. The last row has two cells, and "e" keeps its
  // 190 instead of sharing the row's whole width.
  EXPECT_EQ(ui.find("b").rect, (Rect{205, 0, 190, 18}));
  EXPECT_EQ(ui.find("e").rect, (Rect{205, 33, 190, 18}));
}

TEST_F(Kit, ADetailValueKeepsItsLineWhileTheLabelCanWrapAtItsSpaces) {
  struct Case {
    const char* label;
    const char* value;
    float width;
    int label_lines, value_lines;
  };
  const Case cases[] = {
      {"Dimensões da embalagem (altura × largura × profundidade)", "28 × 16 × 16 cm", 300, 3, 1},
      {"Cidade", "São Paulo / SP", 300, 1, 1},
      {"Observação", "uma observação muito longa que não cabe inteira em uma linha da grade", 300, 1, 3},
  };
  for (const auto& [label, value, width, label_lines, value_lines] : cases) {
    auto& ui = show([&](auto&) { return container(detail_grid({{label, value}})).width(width); });
    // The height is rounded once for the whole text, not line by line: one line of 18.2 gives 18,
    // but three give 54.6 and so 55, not 54.
    const auto lines = [](int count) { return std::round(14 * 1.3f * static_cast<float>(count)); };
    const auto shown_label = ui.find(label), shown_value = ui.find(value);
    EXPECT_EQ(shown_label.rect.height, lines(label_lines)) << label;
    EXPECT_EQ(shown_value.rect.height, lines(value_lines)) << value;
    // The value ends flush with the right edge, however many lines the label takes.
    EXPECT_EQ(shown_value.rect.right(), width) << value;
  }
}

TEST_F(Kit, ADetailLabelWrapsBeforeItsBracketsRatherThanInsideThem) {
  struct Case {
    const char* label;
    const char* brackets;
    float width;
  };
  for (const auto& [label, brackets, width] :
       {Case{"Medidas (A × L × P)", "(A × L × P)", 220}, Case{"Size (H × W × D)", "(H × W × D)", 200},
        Case{"Medidas (Al × An × P)", "(Al × An × P)", 230}}) {
    auto& ui = show([&](auto&) {
      return column({container(detail_grid({{label, "10 × 12 × 12 cm"}})).width(width),
                     text(brackets).one_line().id("brackets")});
    });
    // The brackets set alone on one line give the width to compare with. A label broken before
    // them is as wide as they are, while one broken inside them has a first line of the word and
    // part of the brackets, which is wider.
    const Rect shown = ui.find(label).rect, whole = ui.find("brackets").rect;
    EXPECT_EQ(shown.height, std::round(14 * 1.3f * 2)) << label;
    EXPECT_LE(shown.width, whole.width) << label << ": the brackets were broken";
  }
}

TEST_F(Kit, ATallModalScrollsUnderItsHeaderAndClosesOnlyFromOutside) {
  int closed = 0, beneath = 0;
  auto& ui = show([&](auto& send) {
    const Element dialog =
        modal({"Title", column({space(fill, 2000), text("end")}).id("body"), send([&] { ++closed; }), "Close"});
    // The button fills the window beneath the dialog, so a press that got through would be counted
    // in `beneath`.
    return button(space(fill, fill)).on_press(send([&] { ++beneath; })).overlay(dialog);
  });
  const Rect title = ui.find("Title").rect;
  // The close button follows the end of the title, some 40 wide, not the panel's edge.
  EXPECT_LT(ui.find("Close").rect.x - title.x, 40 + 16 + 24);
  // The content is 2000 high in a window of 400, and 5000 is more than it can scroll, so it stops
  // at its end: the last text ends at 400 - 16 - 24 = 360, and the title has not moved.
  ui.wheel("body", 5000);
  EXPECT_EQ(ui.find("Title").rect, title);
  EXPECT_EQ(ui.find("end").rect.bottom(), 400 - 16 - 24);

  // The panel's left edge is at 44. A press 5 inside it closes nothing, and one at 43 falls
  // outside and closes. With the Close button that makes two.
  ui.press_at({44 + 5, 200});
  EXPECT_EQ(closed, 0);
  ui.press_at({43, 200});
  ui.press("Close");
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(beneath, 0);
}

TEST_F(Kit, AChosenSegmentsLabelIsBolderThanTheOthers) {
  auto& ui = show([](auto& send) {
    // Both segments carry the same word, so only the weight of the letters can make their widths
    // differ.
    return row({segment("Semanal", true, send([] {})), segment("Semanal", false, send([] {}))});
  });
  const auto shown = ui.find_all("Semanal");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_GT(shown[0].rect.width, shown[1].rect.width) << "A semibold label is wider than a regular one";
}

TEST_F(Kit, APickListIsChosenFromByMouseOrKeys) {
  std::optional<std::size_t> chosen;
  auto& ui = show([&](auto& send) {
    return pick_list("State", {"Bahia", "Ceará", "Goiás"}, chosen,
                     [&, send](auto index) { send.now([&, index] { chosen = index; }); });
  });
  // With nothing chosen the closed list shows its label, and afterwards its choice, so the text to
  // press changes from "State" to "Goiás".
  ui.press("State");
  ui.press("Goiás");
  EXPECT_EQ(chosen, 2u);
  // A closed list shows only its choice, so here and in the tests below another entry in sight
  // means that the list is open.
  EXPECT_FALSE(ui.shows("Bahia"));
  ui.press("Goiás");
  for (auto keys : {"Down", "Down", "Return"}) ui.key(keys);
  EXPECT_EQ(chosen, 1u);
}

TEST_F(Kit, APickListOpenGoesToItsEndsAndToTheTypedLetter) {
  // The same letter again goes to the next entry that begins with it and then round to the first:
  // "g" three times gives 2, 3 and 2. A letter that begins no entry leaves the focus where it was,
  // so "c" and "x" end on 1.
  const std::pair<std::vector<std::string>, std::size_t> cases[] = {
      {{"End"}, 3}, {{"End", "Home"}, 0}, {{"g"}, 2}, {{"g", "g"}, 3}, {{"g", "g", "g"}, 2}, {{"c", "x"}, 1}};
  for (const auto& [keys, wanted] : cases) {
    std::optional<std::size_t> chosen;
    auto& ui = show([&](auto& send) {
      return pick_list("State", {"Bahia", "Ceará", "Goiás", "Góis"}, chosen,
                       [&, send](auto index) { send.now([&, index] { chosen = index; }); });
    });
    ui.press("State");
    // A key of one byte is typed as text, and a longer one is the name of a key.
    for (const auto& key : keys) key.size() == 1 ? ui.type(key) : ui.key(key);
    ui.key("Return");
    EXPECT_EQ(chosen, wanted) << ::testing::PrintToString(keys);
  }
}

TEST_F(Kit, APickListFindsByItsFirstLetterAnEntryThatANameFromRightToLeftBegins) {
  // The name stands in an isolate of its own, as a value from outside does in a sentence of ours.
  const std::vector<std::string> names = {"Bahia", "\u2068\u05E9\u05DC\u05D5\u05DD 12\u2069 (2)", "Goiás"};
  // The name begins with an invisible isolate mark, so its first letter is the second character,
  // and typing that letter must still find it. An open list takes the entry only on Return, while
  // a closed one chooses at once.
  for (const bool open : {true, false}) {
    std::optional<std::size_t> chosen = 0;
    auto& ui = show([&](auto& send) {
      return column({input("before", "").on_input([](auto) {}), pick_list("Loja", names, chosen, [&, send](auto index) {
                       send.now([&, index] { chosen = index; });
                     })});
    });
    if (open) {
      ui.press("Bahia");
      ui.type("\u05E9");
      ui.key("Return");
    } else {
      // The input before the list has the focus at first, so one Tab leads to the list without
      // opening it.
      ui.key("Tab");
      ui.type("\u05E9");
    }
    EXPECT_EQ(chosen, 1u) << (open ? "open" : "closed");
  }
}

TEST_F(Kit, AClosedPickListTakesArrowsEndsAndTypedLettersAsTheListsOfTheSystemDo) {
  // From "Ceará"; "pause" waits longer than letters typed together.
  const std::pair<std::vector<std::string>, std::optional<std::size_t>> cases[] = {
      {{"Home"}, 0},   {{"End"}, 5},
      {{"Up"}, 0},     {{"Up", "Up"}, 0},
      {{"Down"}, 2},   {{"End", "Down"}, 5},
      {{"g"}, 2},      {{"g", "g"}, 3},
      {{"g", "ó"}, 3}, {{"p", "a", "r", "a", "í"}, 5},
      {{"p", "b"}, 4}, {{"p", "pause", "b"}, 0},
      {{"x"}, 1},      {{"c"}, 1}};
  for (const auto& [keys, wanted] : cases) {
    std::optional<std::size_t> chosen = 1;
    // The value alone cannot tell a key that did nothing from one that chose the same entry again,
    // so the picks are counted too.
    int picks = 0;
    auto& ui = show([&](auto& send) {
      return column({input("before", "").on_input([](auto) {}),
                     pick_list("State", {"Bahia", "Ceará", "Goiás", "Góis", "Pará", "Paraíba"}, chosen,
                               [&, send](auto index) { send.now([&, index] { chosen = index, ++picks; }); })});
    });
    ui.key("Tab");
    // The special keys are told apart by name here, because "ó" and "í" take two bytes and a test
    // of length would take them for key names.
    for (const auto& key : keys) {
      if (key == "pause")
        ui.advance(std::chrono::seconds(2));
      else
        key == "Home" || key == "End" || key == "Up" || key == "Down" ? ui.key(key) : ui.type(key);
    }
    EXPECT_EQ(chosen, wanted) << ::testing::PrintToString(keys);
    // "Bahia" may be in sight when it is the choice itself, so only then does its showing not mean
    // an open list.
    EXPECT_FALSE(ui.shows("Bahia") && chosen != 0u) << "the list stays closed";
    EXPECT_EQ(picks > 0, wanted != 1u) << "a key that leaves the choice as it is picks nothing";
  }
}

TEST_F(Kit, APickListOpensAndClosesWithAltArrowsAndF4AsTheListsOfTheSystemDo) {
  // From "Ceará": opened, moved or not, then closed by a key that keeps the entry in focus or by Escape.
  struct Case {
    const char* opens;
    const char* moves;
    const char* closes;
    std::size_t wanted;
  };
  // Alt with either arrow, F4 and Return all take the entry in focus when they close the list, so
  // one Down from 1 gives 2. Escape drops the move and leaves 1. Where nothing moves, the choice
  // stays the same and no pick may be sent.
  const Case cases[] = {{"Alt+Down", "Down", "Alt+Up", 2}, {"Alt+Down", "Down", "Alt+Down", 2},
                        {"F4", "Down", "F4", 2},           {"Alt+Up", "Down", "Return", 2},
                        {"F4", "Down", "Escape", 1},       {"F4", nullptr, "F4", 1},
                        {"F4", nullptr, "Return", 1},      {"Alt+Down", nullptr, "click", 1}};
  for (const auto& [opens, moves, closes, wanted] : cases) {
    std::optional<std::size_t> chosen = 1;
    int picks = 0;
    auto& ui = show([&](auto& send) {
      return column({input("before", "").on_input([](auto) {}),
                     pick_list("State", {"Bahia", "Ceará", "Goiás"}, chosen, [&, send](auto index) {
                       send.now([&, index] { chosen = index, ++picks; });
                     }).id("state")});
    });
    // While the list is open its choice appears twice, on the closed face and among the entries,
    // and the role tells the entry apart.
    const auto focused_entry = [&] {
      for (const auto& entry : ui.find_all("Ceará"))
        if (entry.role == zr_gui::Role::ListItem) return entry.focused;
      return false;
    };
    ui.key("Tab");
    ui.key(opens);
    EXPECT_TRUE(ui.shows("Bahia")) << opens << " opens the list";
    EXPECT_TRUE(focused_entry()) << opens << " puts the focus on the choice";
    if (moves) ui.key(moves);
    // Down has moved only the focus; the choice waits for the key that closes the list.
    EXPECT_EQ(chosen, 1u) << "moving in the open list chooses nothing yet";
    if (std::string_view(closes) == "click") {
      for (const auto& entry : ui.find_all("Ceará"))
        if (entry.role == zr_gui::Role::ListItem) ui.press_at({entry.rect.x + 4, entry.rect.y + 4});
    } else {
      ui.key(closes);
    }
    EXPECT_FALSE(ui.shows("Bahia")) << closes << " closes the list";
    EXPECT_EQ(chosen, wanted) << opens << ", " << closes;
    EXPECT_EQ(picks > 0, wanted != 1u) << opens << ", " << closes << ": closing on the same choice picks nothing";
    // Without the focus back on the list, the next key would go elsewhere or nowhere.
    EXPECT_TRUE(ui.find("state").focused) << closes << " gives the focus back to the list";
    EXPECT_EQ(ui.find("state").expanded, false) << closes;
  }
}

TEST_F(Kit, APickListThatTheMouseFocusedOpensByKeysForTheKeyboard) {
  // Chosen by the mouse, then opened by a key: Enter or Space at once closes it on the entry in focus.
  for (auto closes : {"Return", "Space"}) {
    std::optional<std::size_t> chosen;
    auto& ui = show([&](auto& send) {
      return column({pick_list("State", {"Bahia", "Ceará", "Goiás"}, chosen, [&, send](auto index) {
                       send.now([&, index] { chosen = index; });
                     }).id("state")});
    });
    // The list is found by id, since its visible text changes once something is chosen.
    ui.press("state");
    for (const auto& entry : ui.find_all("Ceará"))
      if (entry.role == zr_gui::Role::ListItem) ui.press_at({entry.rect.x + 4, entry.rect.y + 4});
    ASSERT_EQ(chosen, 1u);
    // The focus came by mouse, but opening by a key must still put it on the chosen entry; only
    // then does the next key act on that entry and close the list.
    ui.key("F4");
    ui.key(closes);
    EXPECT_FALSE(ui.shows("Bahia")) << closes << " closes the list";
    EXPECT_EQ(chosen, 1u) << closes;
    EXPECT_TRUE(ui.find("state").focused) << closes;
  }
}

TEST_F(Kit, OnlyAPickListInFocusOpensByKeysAndAltF4IsLeftToTheWindow) {
  int pressed = 0;
  std::optional<std::size_t> chosen;
  auto& ui = show([&](auto& send) {
    return column({button(ButtonVariant::Outline, "Plain").on_press(send([&] { ++pressed; })),
                   pick_list("State", {"Bahia", "Ceará"}, chosen, [](auto) {})});
  });
  // There is no input here, so the first Tab lands on the button and the second on the list.
  ui.key("Tab");
  for (auto keys : {"Alt+Down", "F4"}) {
    ui.key(keys);
    EXPECT_FALSE(ui.shows("Bahia")) << keys << " on a plain button";
  }
  // The keys must also leave the button unpressed, not merely open no list.
  EXPECT_EQ(pressed, 0);
  ui.key("Tab");
  ui.key("Alt+F4");
  EXPECT_FALSE(ui.shows("Bahia")) << "Alt+F4 closes the window, not the list";
}

TEST(Palette, TheFocusRingStandsOutOnEveryBackdropInBothPalettes) {
  const std::pair<const char*, zr_gui::Color> backdrops[] = {
      {"page", color::background},
      {"card", color::surface},
      {"muted", color::muted},
      {"hovered", color::hover},
      {"border", color::border},
      {"soft green", color::primary_soft},
      {"current sidebar item, chosen tab, switch on", color::primary},
      {"danger", color::danger}};
  for (const Palette palette : {Palette::Light, Palette::Dark}) {
    const zr_gui::Theme theme = theme_of(palette);
    // A color here is an index into the theme's table, so the same name gives a different shade in
    // each palette.
    const auto shade = [&](zr_gui::Color color) { return theme.colors[color.value]; };
    const std::uint32_t ring = shade(theme.focus_ring), halo = shade(theme.focus_halo);
    // A ratio of 9 between ring and halo covers any backdrop between them: its ratios against the
    // two multiply to at least 9, so the larger is at least 3. That is why the check below asks
    // for only one of the two to stand out.
    EXPECT_GE(contrast_ratio(ring, halo), 9) << "the bands between them";
    for (const auto& [name, backdrop] : backdrops)
      EXPECT_GE(std::max(contrast_ratio(ring, shade(backdrop)), contrast_ratio(halo, shade(backdrop))), 3)
          << name << (palette == Palette::Dark ? " dark" : " light");
  }
}

TEST_F(Kit, TheFocusIsMarkedAtTwoPixelsAndThreeToOneOnAFieldAndOnAPagesHeading) {
  // A field on a card, and a page that a key opens, whose heading is where reading starts.
  for (const Palette palette : {Palette::Light, Palette::Dark}) {
    const char* const shade = palette == Palette::Dark ? "dark" : "light";
    std::string typed;
    bool opened = false;
    auto& ui = show([&](auto& send) {
      if (opened) return column({text("Opened").size(24).role(Role::Heading)}).page("opened").padding(40);
      return column({card(text_field("Name", typed).on_input(zr_test::kept_in(typed, send))),
                     button(ButtonVariant::Outline, "Open").on_press(send([&] { opened = true; }))})
          .spacing(20)
          .padding(40)
          .page("form");
    });
    // `show` sets the light palette, so the wanted one is put into the script afterwards, before
    // anything is painted.
    script.theme = theme_of(palette);
    // Filling the field also leaves the focus in it, and with it the mark to be measured.
    ui.fill("Name", "Ana");
    ui.paint();
    // Across the middle of the field's left end: the mark, then the field.
    const auto around = [&](Rect place) {
      // Reads four pixels at mid-height, from the left edge: 3 and 2 outside for the two pixels of
      // the mark, 6 inside for the fill and 8 outside for what lies around.
      const float y = place.center().y;
      const auto at = [&](float x) { return ui.pixel({x, y}); };
      return std::tuple{at(place.x - 3), at(place.x - 2), at(place.x + 6), at(place.x - 8)};
    };
    const auto [field_outer, field_inner, field_fill, card] = around(ui.find("Name").rect);
    // Both pixels of the mark stand out, each against the field and the card around it.
    for (const std::uint32_t mark : {field_outer, field_inner}) {
      EXPECT_GE(contrast_ratio(mark, field_fill), 3) << shade << ": against the field, " << std::hex << mark;
      EXPECT_GE(contrast_ratio(mark, card), 3) << shade << ": against the card, " << std::hex << mark;
    }

    // Tab goes on from the field to the button, and Return presses it, so the page is opened
    // without the mouse.
    ui.key("Tab");
    ui.key("Return");
    ASSERT_TRUE(opened);
    ui.paint();
    // Around words, the ring stands 3 pixels farther out at the sides.
    const Rect heading = ui.find("Opened").rect;
    // Moving the edge 3 to the left makes the same offsets read 6 and 5 outside the words for the
    // ring and 11 outside for the page. The width is not used and can be 0.
    const auto [heading_outer, heading_inner, inside, page] = around({heading.x - 3, heading.y, 0, heading.height});
    for (const std::uint32_t mark : {heading_outer, heading_inner})
      EXPECT_GE(contrast_ratio(mark, page), 3) << shade << ": against the page, " << std::hex << mark;
  }
}

TEST_F(Kit, AFocusRingCutByWhatScrollsLeavesTheTextItMarksUncovered) {
  // A link at the top of a page that scrolls, as the way back above a form: no room for the ring above it.
  auto& ui = show([&](auto& send) {
    // The padding is on the left only, so the link touches the top of the scrolling area and a
    // ring around it is cut there. The space of 2000 makes the page scroll.
    return scroll(column({row({text("Pedidos").one_line()})
                              .style(style::text_button(color::muted_text, color::text))
                              .role(Role::Link)
                              .on_press(send([] {})),
                          space(fill, 2000)})
                      .padding({.left = 20}));
  });
  ui.key("Tab");
  ui.paint();
  const Rect link = ui.find("Pedidos").rect;
  const zr_gui::Theme theme = theme_of(Palette::Light);
  const std::uint32_t ring = theme.colors[theme.focus_ring.value];
  const float middle = link.center().y;
  // Where there is room, the ring stands outside the words; where there is none, it stands at the edge, not over them.
  EXPECT_EQ(ui.pixel({link.x - 2.5f, middle}), ring);
  EXPECT_EQ(ui.pixel({link.right() + 1.5f, middle}), ring);
  // These points lie half a pixel and one and a half inside each end of the words, where a ring
  // drawn inward would cover them.
  for (const float x : {link.x + 0.5f, link.x + 1.5f, link.right() - 0.5f, link.right() - 1.5f})
    EXPECT_NE(ui.pixel({x, middle}), ring) << "over the words at " << x;
}
TEST_F(Kit, TheRingOfAFocusedHeadingLeavesRoomBesideItsLettersAndTouchesNoLineBelow) {
  bool opened = false;
  auto& ui = show([&](auto& send) {
    // The change of page, from "start" to "opened", moves the focus to the heading, which has the
    // ring without a further key.
    if (opened)
      return column({text("Resumen").size(30).semibold().role(Role::Heading), text("Este mes: 1/12/2026").id("below")})
          .spacing(2)
          .page("opened")
          .padding(40);
    return column({button(ButtonVariant::Outline, "Open").on_press(send([&] { opened = true; }))}).page("start");
  });
  ui.key("Tab");
  ui.key("Return");
  ASSERT_TRUE(opened);
  ui.paint();
  const Rect heading = ui.find("Resumen").rect, below = ui.find("below").rect;
  const zr_gui::Theme theme = theme_of(Palette::Light);
  const std::uint32_t ring = theme.colors[theme.focus_ring.value], page = theme.colors[color::background.value];
  const float middle = heading.center().y;
  EXPECT_EQ(ui.pixel({heading.x - 5.75f, middle}), ring);
  EXPECT_EQ(ui.pixel({heading.right() + 4.25f, middle}), ring);
  // Between the ring and the letters at each side, the page shows.
  for (const float x : {heading.x - 2.75f, heading.x - 1.75f, heading.right() + 0.25f, heading.right() + 1.25f})
    EXPECT_EQ(ui.pixel({x, middle}), page) << "at " << x;
  // The line below begins only 2 under the heading, so a ring reaching too far down would cross
  // its top edge. Every fourth pixel along it is read, a quarter of a pixel below that edge.
  for (float x = below.x; x < below.right(); x += 4)
    EXPECT_NE(ui.pixel({x, below.y + 0.25f}), ring) << "over the line below at " << x;
}

TEST_F(Kit, TheRingOfAFocusedCheckBoxStandsApartFromItsBox) {
  // The padding leaves room on all sides, so the ring is not cut and can stand outside.
  auto& ui = show([&](auto& send) { return column({checkbox("Com fotos", false, send([] {}))}).padding(40); });
  ui.key("Tab");
  ui.paint();
  const Rect box = ui.find("Com fotos").rect;
  const zr_gui::Theme theme = theme_of(Palette::Light);
  const std::uint32_t ring = theme.colors[theme.focus_ring.value], page = theme.colors[color::background.value];
  // The ring lies 2.5 outside the left and top edges, and the points read after it lie inside
  // them, before the box's own border begins.
  EXPECT_EQ(ui.pixel({box.x - 2.5f, box.center().y}), ring);
  EXPECT_EQ(ui.pixel({box.x + 6, box.y - 2.5f}), ring);
  // Between the ring, with its light edge inside, and the box's own border the page shows, as between a button's ring
  // and its label, so that ring and box read as two lines.
  for (const float by : {1.25f, 2.25f}) {
    EXPECT_EQ(ui.pixel({box.x + by, box.center().y}), page) << "beside it, " << by;
    EXPECT_EQ(ui.pixel({box.x + 10, box.y + by}), page) << "above it, " << by;
  }
}

TEST_F(Kit, ADialogWithoutAFieldMarksWhereItsReadingStartsHoweverItCameUp) {
  bool shown = false;
  auto& ui = show([&](auto& send) {
    // The dialog is opened by the mouse and has only buttons. Without a field to take the focus,
    // the title gets it, and its ring must show even though no key was used.
    Element page = button(ButtonVariant::Outline, "Open").on_press(send([&] { shown = true; }));
    if (!shown) return page;
    return page.overlay(modal({"Continue the order?", column({button(ButtonVariant::Strong, "Continue order")}),
                               send([&] { shown = false; }), "Close"}));
  });
  ui.press("Open");
  ui.paint();
  const zr_gui::Theme theme = theme_of(Palette::Light);
  const Rect title = ui.find("Continue the order?").rect;
  // The same distance at which the ring of a page's heading is found.
  EXPECT_EQ(ui.pixel({title.x - 5.75f, title.center().y}), theme.colors[theme.focus_ring.value]);
}

TEST(Palette, ContrastRatiosAreThoseOfTheGuidelines) {
  // The ratio is (lighter + 0.05) / (darker + 0.05) of the luminances, so white on black gives
  // 1.05 / 0.05 = 21 and equal colors give 1. The order of the arguments must not matter, hence
  // both ways are checked.
  const std::tuple<std::uint32_t, std::uint32_t, double> cases[] = {
      {0x000000, 0xffffff, 21}, {0xffffff, 0xffffff, 1}, {0x777777, 0xffffff, 4.48}, {0x3bbe72, 0xffffff, 2.39}};
  for (const auto& [first, second, ratio] : cases) {
    EXPECT_NEAR(contrast_ratio(first, second), ratio, 0.01) << std::hex << first;
    EXPECT_NEAR(contrast_ratio(second, first), ratio, 0.01) << std::hex << first;
  }
}

TEST_F(Kit, ABannerSendsOnlyWhatWasPressed) {
  std::string sent;
  bool image_only = false;
  const auto image = Picture::from_bytes(zr_test::read_file(zr_test::source_dir() / "assets/images/icon.png"));
  ASSERT_TRUE(image);
  auto& ui = show([&](auto& send) {
    // `what` is copied into the handler, because the parameter is gone by the time the press
    // comes; `sent` is captured by reference so that all handlers write to one record.
    const auto note = [&](const char* what) { return send([&sent, what] { sent += what; }); };
    const Element banner = components::banner::view({.title = "<b>x</b>",
                                                     .body = "1\n2\n3\n4",
                                                     .action = {{"Open", note("link ")}},
                                                     .on_dismiss = note("close "),
                                                     .dismiss_label = "Close",
                                                     .on_press = note("card "),
                                                     .image = {{*image}},
                                                     .image_only = image_only,
                                                     .on_image_press = note("image "),
                                                     .image_beside = true});
    return column({text("Switch").on_press(send([&] { image_only = true; })), banner}).width(300 + 224);
  });
  // The body has four lines and is cut to three with an ellipsis. The title's angle brackets are
  // shown as they stand, not read as markup.
  EXPECT_TRUE(ui.shows("1\n2\n3…"));
  EXPECT_EQ(ui.find("<b>x</b>").rect.height, 112 + 2 * 12);
  // Each press adds one word, which shows that the link and the close button do not press the card
  // around them as well. After "Switch" the banner is an image alone, and a press on it sends
  // "image " instead of "card ".
  for (auto target : {"Open", "Close", "<b>x</b>", "Switch", "Close", "<b>x</b>"}) ui.press(target);
  EXPECT_EQ(sent, "link close card close image ");
  EXPECT_FALSE(ui.shows("Open"));
}

TEST_F(Kit, APictureOfAnyShapeKeepsABoundedBoxAndShowsItsBackdropWhereItsShapeCannotBeShown) {
  using Format = zr_gui::Encoding::Format;
  const zr_gui::WindowSettings window{.size = {1600, 1000}, .font_families = {"Open Sans"}};
  constexpr std::uint32_t red = 0xff0000;
  // The last is narrow but can be shown: it is cut to each box rather than scaled past it.
  for (const auto& [width, height, shown] : zr_test::extreme_picture_shapes) {
    // A plain red picture makes the check simple: wherever it is shown, the pixel read is red.
    const auto bytes = zr_gui::reencode_picture(zr_test::bitmap(width, height, red), {.format = Format::Png});
    ASSERT_TRUE(bytes);
    const auto stretched = Picture::from_bytes(*bytes);
    ASSERT_TRUE(stretched);
    for (const auto way : zr_test::picture_ways) {
      const auto label = fmt::format("{} × {} in the {}", width, height, way);
      auto& ui = show(
          [&](auto&) { return scroll(column({zr_test::showing_picture(way, *stretched)}).width(fill)).height(fill); },
          window);
      const Rect box = ui.find("shown").rect;
      // A banner's box has the banner's shape, whatever the picture's: a wide one is three times as broad as high.
      if (way == "banner above its text") {
        // 1600 / 3 is a division of whole numbers, 533, so the text may begin at 557 at the
        // latest. No pixel is read for this way of showing.
        EXPECT_LE(box.y, 1600 / 3 + 24) << label;
        continue;
      }
      if (way == "banner alone") {
        EXPECT_LE(box.height, box.width / 3 + 1) << label;
      }
      // At most 100 below the top, so that the point stays in sight even where the box is very
      // high.
      const Point middle{box.center().x, box.y + std::min(box.height / 2, 100.0f)};
      // Read before the wait below, while the picture is not shown yet, so this is the backdrop.
      // Taken later, it could be the picture itself and the comparison would mean nothing.
      const std::uint32_t backdrop = ui.pixel(middle);
      ui.wait_until([&] { return !ui.working() && ui.stale_pixels() == 0; });
      // Red as JPEG keeps it, and tinted by the backdrop where the screen tints it.
      if (shown) {
        // The mask keeps the upper four bits of each channel, so a red of 0xfe0105 still counts as
        // 0xf00000.
        EXPECT_EQ(ui.pixel(middle) & 0xf0f0f0, 0xf00000u) << label;
      } else {
        EXPECT_EQ(ui.pixel(middle), backdrop) << label;
      }
    }
  }
}

TEST(Texts, AreShortenedForPreviewsAndAvatars) {
  using namespace components;
  EXPECT_EQ(initials("  ângela  de souza "), "ÂS");
  EXPECT_EQ(initials(" "), "?");
  // A carriage return with its line feed counts as one break. An ellipsis follows the last text
  // kept, so blank lines or blanks before it are dropped, and a break at the very end is not taken
  // for text that was cut off.
  EXPECT_EQ(clip_text("a\r\nb\nc", 2), "a\nb…");
  EXPECT_EQ(clip_text("a\n\nb", 2), "a…");
  EXPECT_EQ(clip_text(std::string(240, 'x') + "\n", 2), std::string(240, 'x'));
  EXPECT_EQ(clip_text(std::string(200, 'x') + "  " + std::string(99, 'y'), 2), std::string(200, 'x') + "…");
  // Only the first nine digits are kept, so the value cannot pass 999999999.
  EXPECT_EQ(parse_digits("NF 12.345/6789012"), 123456789u);
  EXPECT_EQ(charts::fit_label("Utilidades do lar", 12, 80), "Utilidades…");
  // With no room at all the ellipsis is still returned, not an empty text.
  EXPECT_EQ(charts::fit_label("abc", 12, -5), "…");
}

TEST(Charts, TicksAreRoundStepsThatReachTheMaximum) {
  const std::vector<double> unit{0, 0.25, 0.5, 0.75, 1};
  // The last tick is the first step at or above the maximum: 1234 gives steps of 350 up to 1400,
  // and 45 is met exactly by three steps of 15. Whole-number ticks give steps of 1 for 2.5. A
  // maximum that is negative, not a number, tiny or huge gives the ticks from 0 to 1.
  const std::tuple<double, bool, std::vector<double>> cases[] = {{1234, false, {0, 350, 700, 1050, 1400}},
                                                                 {10, false, {0, 3, 6, 9, 12}},
                                                                 {45, false, {0, 15, 30, 45}},
                                                                 {2.5, true, {0, 1, 2, 3}},
                                                                 {-1, false, unit},
                                                                 {NAN, false, unit},
                                                                 {1e-9, false, unit},
                                                                 {1e308, false, unit}};
  for (const auto& [max, integer, ticks] : cases)
    EXPECT_THAT(charts::scale::ticks(max, integer), Pointwise(DoubleEq(), ticks)) << max;
}

TEST(Charts, ACurveDoesNotOvershootAPeak) {
  const auto curve = charts::scale::monotone_curve(std::vector<Point>{{0, 0}, {3, 3}, {6, 0}});
  ASSERT_EQ(curve.size(), 2u);
  // The control points lie at thirds of the way, x 1 and 2 between 0 and 3. Those on either side
  // of the peak are at its own height of 3, so the curve is level there and cannot rise above it.
  EXPECT_EQ(curve[0].control1, (Point{1, 1.5}));
  EXPECT_EQ(curve[0].control2, (Point{2, 3}));
  EXPECT_EQ(curve[1].control1, (Point{4, 3}));
}

TEST(Charts, PlaceBarsLabelsAndTooltips) {
  const charts::BarChart bars{{{"", "", 10}, {"", "", -1}, {}, {"", "", 99}}, {{0}, {20}}, "", true, 76, 56};
  const auto rects = charts::bar_rects(bars, {500, 224});
  // The plot is 194 high, from 8 to 202, and 10 of 20 takes half: 97, from 105 down. Each bar has
  // a slot of 104 starting at 76, and 56 centered in it leaves 24 on each side, so the first
  // begins at 100.
  EXPECT_EQ(rects[0], (Rect{100, 105, 56, 97}));
  // A negative value draws no bar, and 99, above the highest tick of 20, is cut to the full 194.
  EXPECT_TRUE(rects[1].empty());
  EXPECT_EQ(rects[3], (Rect{412, 8, 56, 194}));

  // 31 labels do not fit in 600, so every fourth is shown.
  EXPECT_EQ(charts::label_step({std::vector(31, charts::TrendChartPoint{.axis_label = "01/05"})}, 600), 4u);
  // To the right of 290 the tooltip would leave the 300 available, so it goes to the left: 290 -
  // 12 - 116 = 162. Its top is held at 0.
  EXPECT_EQ(charts::tooltip_rect({{290, 5}, {}, {{}}}, {300, 200}), (Rect{162, 0, 116, 36}));
}

/// Notes where the texts of a chart lie, as wide as the font makes them.
struct LabelPlaces final : Canvas {
  /// Of the chart's canvas, which may lie under what the keyboard reaches.
  LabelPlaces(const Element& chart, Size room) : room(room) {
    // Goes down through the first children to the node that draws, so the chart must have one on
    // that path.
    const engine::Node* node = chart.node();
    while (!node->extras().draw) node = node->children.front().node();
    // The drawing happens in the constructor, so the places are complete as soon as the object
    // exists.
    node->extras().draw(*this);
  }

  Size size() const override { return room; }
  std::optional<Point> pointer() const override { return {}; }
  void fill(const Path&, Color) override {}
  void fill(const Path&, const Gradient&) override {}
  void stroke(const Path&, const Stroke&) override {}
  void write(const Label& label) override {
    // The share of the text's size that lies before its anchor. A centered text 50 wide at x 100
    // therefore begins at 75.
    const auto before = [](Align align) { return align == Align::End ? 1 : align == Align::Center ? 0.5f : 0; };
    const Size text = engine::measure_text(std::string(label.text), label.font, room.width, 1);
    places.push_back({label.at.x - before(label.align_x) * text.width, label.at.y - before(label.align_y) * text.height,
                      text.width, text.height});
  }

  // Compares each place with those before it, so that each pair is looked at once and none with
  // itself.
  bool overlap() const {
    for (auto one = places.begin(); one != places.end(); ++one)
      if (std::any_of(places.begin(), one, [&](Rect other) { return !one->within(other).empty(); })) return true;
    return false;
  }

  Size room;
  std::vector<Rect> places;
};

TEST_F(Kit, ChartLabelsOverlapAtNoWidth) {
  // The view stays empty, since the charts below are drawn straight onto the measuring canvas.
  show([](auto&) { return space(); });
  std::vector<charts::Tick> ticks;
  for (const int thousands : {0, 250, 500, 750})
    ticks.push_back({thousands * 1e3, fmt::format("R$ {} mil", thousands)});
  ticks.push_back({1e6, "R$ 1,05 mi"});
  const auto trend = [&](std::size_t count, const char* label) {
    return charts::trend_chart({std::vector(count, charts::TrendChartPoint{.current = 1, .axis_label = label}), ticks});
  };
  const std::pair<const char*, Element> cases[] = {
      {"days", trend(31, "28/05")},
      {"months", trend(12, "mar. de 24")},
      {"states", charts::bar_chart({std::vector(27, charts::Bar{"MG"}), ticks, "", true, 76, 56})},
      {"categories",
       charts::bar_chart({std::vector(8, charts::Bar{"Copos e Taças de Cristal"}), ticks, "", false, 124, 18})}};
  // Each chart is built once and drawn at 173 widths, from 240 to 1100.
  for (const auto& [name, chart] : cases)
    for (float width = 240; width <= 1100; width += 5) {
      const LabelPlaces labels(chart, {width, 224});
      // More labels than ticks means that the axis has some of its own. Without this a chart that
      // dropped them all would pass the check for overlaps.
      ASSERT_GT(labels.places.size(), ticks.size()) << name;
      ASSERT_FALSE(labels.overlap()) << name << " at " << width;
    }
}

}  // namespace
}  // namespace zr_ui
