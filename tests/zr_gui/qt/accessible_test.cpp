#include <functional>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QWindow>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "support/stage.h"
#include "zr_gui/engine/settling.h"
#include "zr_gui/gui.h"

namespace zr_gui {
namespace {

using namespace std::chrono_literals;
using testing::Driver;
using ::testing::Each;
using ::testing::IsEmpty;
using zr_test::kept_in;
using zr_test::Stage;

/// Whether any text is selected after each change of selection that the toolkit tells screen readers of, for the line
/// edit that has the focus, while the act runs: they say "unselected" of a change that leaves none. The edit's inner
/// control tells them, and is heard here also where the edit's own signal is blocked.
std::vector<bool> selections_told(const std::function<void()>& act) {
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QObject* control = nullptr;
  for (QObject* child : edit ? edit->children() : QObjectList{})
    if (child->inherits("QWidgetLineControl")) control = child;
  if (!control) {
    ADD_FAILURE() << "no line edit with its inner control has the focus";
    return {};
  }
  std::vector<bool> told;
  // The control's signal is known only by its name, and a relay gives it to a function.
  QAction relay;
  QObject::connect(control, SIGNAL(selectionChanged()), &relay, SLOT(trigger()));
  QObject::connect(&relay, &QAction::triggered, [&] { told.push_back(edit->hasSelectedText()); });
  act();
  return told;
}

TEST(Accessible, AFieldLeftByTabKeepsItsSelectionAsItGoes) {
  std::string first, second;
  Stage::Script script;
  script.view = [&](auto& send) {
    return column({input("one", first).on_input(kept_in(first, send)),
                   input("two", second).on_input(kept_in(second, send)), button(text("after")).on_press(send([] {}))});
  };
  Driver ui(zr_test::small_window, Stage::playing(script));
  ui.fill("one", "typed");
  ui.fill("two", "more");
  // Reached by keys, a field holds its text selected.
  ui.key("Shift+Tab");
  ASSERT_TRUE(ui.find("one").focused);
  EXPECT_THAT(selections_told([&] { ui.key("Tab"); }), IsEmpty()) << "from a field to a field";
  ASSERT_TRUE(ui.find("two").focused);
  const QPointer<QLineEdit> left = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  EXPECT_THAT(selections_told([&] { ui.key("Tab"); }), IsEmpty()) << "from a field to a button";
  EXPECT_TRUE(ui.find("after").focused);

  // A screen reader that is behind the program reads the field that it last heard of after the focus has left it,
  // when what the toolkit lets go has gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QAccessibleTextInterface* read = left ? QAccessible::queryAccessibleInterface(left)->textInterface() : nullptr;
  ASSERT_TRUE(read) << "the field left reads as no text, and its selection as removed";
  int start = -1, end = -1;
  read->selection(0, &start, &end);
  EXPECT_EQ(read->text(start, end), "more");
}

TEST(Accessible, TheEditOfEveryFieldStandsInTheFormOfItsField) {
  // A screen reader says that the focus has left a form when the edit that takes it stands elsewhere: Tab from the
  // sign-in's e-mail to its password was said to leave the form, since the masked field's edit stood in the window.
  std::string email, password;
  Stage::Script script;
  script.view = [&](auto& send) {
    return column({input("e-mail", email).on_input(kept_in(email, send)),
                   input("password", password).masked().on_input(kept_in(password, send)),
                   button(text("enter")).on_press(send([] {}))})
        .role(Role::Form)
        .label("sign in");
  };
  Driver ui(zr_test::small_window, Stage::playing(script));
  for (const char* field : {"e-mail", "password"}) {
    ui.fill(field, "typed");
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    ASSERT_TRUE(edit) << field;
    QAccessibleInterface* within = edit->parent();
    ASSERT_TRUE(within) << field;
    EXPECT_EQ(within->role(), QAccessible::Form) << field;
    EXPECT_EQ(within->text(QAccessible::Name), "sign in") << field;
    // Found there, where a screen reader looks for it before it speaks of the focus.
    const int place = within->indexOfChild(edit);
    EXPECT_GE(place, 0) << field;
    EXPECT_EQ(within->child(place), edit) << field;
  }
}

TEST(Accessible, AFieldsMenuGoesWithTheFieldThatTheFocusLeaves) {
  std::string typed;
  Stage::Script script;
  script.view = [&](auto& send) {
    return column({input("one", typed).on_input(kept_in(typed, send)), button(text("after")).on_press(send([] {}))});
  };
  Driver ui(zr_test::small_window, Stage::playing(script));
  ui.fill("one", "typed");
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(edit);
  emit edit->customContextMenuRequested({1, 1});
  const QPointer<QMenu> menu = edit->findChild<QMenu*>();
  ASSERT_TRUE(menu && menu->isVisible());
  // The focus leaves while the menu is open, as a page that an answer changes takes it: a choice left open would act
  // on no field, or on the next one.
  ui.key("Tab");
  ASSERT_TRUE(ui.find("after").focused);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(!menu || !menu->isVisible());
}

TEST(Accessible, AFieldWhoseTextTheProgramReplacesAfterTabKeepsItAllSelected) {
  // A due date that answers from behind set once the user has already come to its field.
  std::string first, due = "31/01/2026";
  std::vector<std::string> answers{"28/02/2026", "01/03/2026"};
  Stage::Script script;
  script.view = [&](auto& send) {
    return column({input("one", first).on_input(kept_in(first, send)), input("due", due).on_input(kept_in(due, send)),
                   button(text("after")).on_press(send([] {}))});
  };
  script.subscriptions = [&](auto& send) {
    const auto next = [&] { due = answers.front(), answers.erase(answers.begin()); };
    return answers.empty() ? Subscriptions{} : Subscriptions{.timers = {{"answer", 1s, send(next)}}};
  };
  Driver ui(zr_test::small_window, Stage::playing(script));
  ui.fill("one", "typed");
  ui.key("Tab");
  ASSERT_TRUE(ui.find("due").focused);
  EXPECT_THAT(selections_told([&] { ui.advance(1s); }), Each(true)) << "the selection is never told gone";
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text(), "28/02/2026");
  EXPECT_EQ(edit->selectedText(), edit->text()) << "what is typed replaces it, as it would have the text before";

  // Reached by the mouse, it holds a caret, which keeps its distance from the end.
  ui.press("due");
  edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(edit);
  edit->setCursorPosition(6);
  ui.advance(1s);
  edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text(), "01/03/2026");
  EXPECT_FALSE(edit->hasSelectedText());
  EXPECT_EQ(edit->cursorPosition(), 6);
}

/// The states of those of the role beneath, as a screen reader finds them.
void states_of(QAccessibleInterface* node, QAccessible::Role role, std::vector<QAccessible::State>& found) {
  if (!node) return;
  if (node->role() == role) found.push_back(node->state());
  for (int index = 0; index < node->childCount(); ++index) states_of(node->child(index), role, found);
}

TEST(Accessible, TheDialogOnTopIsTheActiveOne) {
  // A window that comes up with a dialog open, as one that asks whether to go on with an order at start: a screen
  // reader that finds no active dialog there calls it an unfocused one.
  Stage::Script script;
  script.view = [&](auto& send) {
    const Element dialog = column({text("Go on?").role(Role::Heading), button(text("go on")).on_press(send([] {}))})
                               .role(Role::Dialog)
                               .label("Go on?");
    // Over a backdrop that covers the window.
    return column({button(text("beneath")).on_press(send([] {}))})
        .overlay(container(dialog).width(fill).height(fill).center_x().center_y());
  };
  Driver ui(zr_test::small_window, Stage::playing(script));
  QWidget* window = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible()) window = widget;
  ASSERT_TRUE(window);
  std::vector<QAccessible::State> dialogs;
  states_of(QAccessible::queryAccessibleInterface(window), QAccessible::Dialog, dialogs);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(dialogs[0].active);
}

/// What a screen reader or magnifier finds of the first of this role beneath, by its name.
QAccessibleInterface* find_in(QAccessibleInterface* node, QAccessible::Role role, const QString& name) {
  if (!node) return nullptr;
  if (node->role() == role && node->text(QAccessible::Name) == name) return node;
  for (int index = 0; index < node->childCount(); ++index)
    if (auto* found = find_in(node->child(index), role, name)) return found;
  return nullptr;
}

/// The window that is shown, as a screen reader finds it.
QAccessibleInterface* shown_window() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible()) return QAccessible::queryAccessibleInterface(widget);
  return nullptr;
}

// Qt reads the scale once, as its application starts, so the window is made in a process of its own: the test program
// run again for this test alone.
TEST(AccessibleDeathTest, AtTwiceTheScalePlacesAreGivenInTheScreensPixels) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto read_at_twice_the_scale = [] {
    qputenv("QT_SCALE_FACTOR", "2");
    std::string typed;
    Stage::Script script;
    script.view = [&](auto& send) {
      return column({space(shrink, 30), button(text("first")).on_press(send([] {})),
                     input("field", typed).on_input(kept_in(typed, send))})
          .padding(20);
    };
    Driver ui(zr_test::small_window, Stage::playing(script));
    ui.fill("field", "abc");
    QWidget* window = QApplication::focusWidget()->window();
    const auto on_screen = [&](QRect logical) { return QRect(logical.topLeft() * 2, logical.size() * 2); };
    const auto window_global = [&](Rect local) {
      return on_screen(QRectF(local.x, local.y, local.width, local.height).toRect().translated(window->pos()));
    };
    auto* frame = QAccessible::queryAccessibleInterface(window);
    auto* button = find_in(frame, QAccessible::Button, "first");
    auto* line = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    const QRect edit(QApplication::focusWidget()->mapToGlobal(QPoint()), QApplication::focusWidget()->size());
    const std::pair<QRect, QRect> told[] = {
        {frame->rect(), on_screen(window->geometry())},
        {button ? button->rect() : QRect(), window_global(ui.find("first").rect)},
        {line->rect(), on_screen(edit)},
    };
    bool all = true;
    for (const auto& [given, expected] : told) {
      all = all && given == expected && !given.isEmpty();
      fprintf(stderr, "given %d,%d %dx%d, expected %d,%d %dx%d\n", given.x(), given.y(), given.width(), given.height(),
              expected.x(), expected.y(), expected.width(), expected.height());
    }
    // The caret's letter lies within its field, as the screen's pixels give both.
    const QRect letter = line->textInterface()->characterRect(1);
    fprintf(stderr, "letter %d,%d %dx%d\n", letter.x(), letter.y(), letter.width(), letter.height());
    all = all && !letter.isEmpty() && line->rect().contains(letter.center());
    std::exit(all && window->devicePixelRatioF() == 2 ? 0 : 1);
  };
  EXPECT_EXIT(read_at_twice_the_scale(), ::testing::ExitedWithCode(0), "");
}

TEST(Accessible, AScreenReaderHearsATextWithoutItsIsolates) {
  Stage::Script script;
  script.view = [](auto&) { return text("Pedido de \u2068\u05e9\u05dc\u05d5\u05dd\u2069 enviado"); };
  const Driver ui(zr_test::small_window, Stage::playing(script));
  QWidget* window = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible()) window = widget;
  ASSERT_TRUE(window);
  std::vector<QString> names;
  const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    if (!node) return;
    names.push_back(node->text(QAccessible::Name));
    for (int index = 0; index < node->childCount(); ++index) walk(node->child(index));
  };
  walk(QAccessible::queryAccessibleInterface(window));
  EXPECT_THAT(names, ::testing::Contains(QString::fromUtf8("Pedido de \u05e9\u05dc\u05d5\u05dd enviado")));
}

/// Where a built item stands among all of its list's, as a screen reader finds it: by the list's children and, in a
/// list told as a table, by the table's rows too.
void expect_placed(QAccessibleInterface* list, QAccessibleInterface* item, int at) {
  ASSERT_TRUE(item) << at;
  EXPECT_EQ(list->indexOfChild(item), at);
  EXPECT_EQ(list->child(at), item) << at;
  EXPECT_EQ(item->parent(), list) << at;
  if (list->role() != QAccessible::Table) return;
  EXPECT_EQ(list->tableInterface()->cellAt(at, 0), item) << at;
  ASSERT_TRUE(item->tableCellInterface()) << at;
  EXPECT_EQ(item->tableCellInterface()->rowIndex(), at);
  EXPECT_EQ(item->tableCellInterface()->columnIndex(), 0) << at;
  EXPECT_EQ(item->tableCellInterface()->table(), list) << at;
}

TEST(Accessible, ALongListCountedWholeIsToldAsATableOfAllItsItemsAndEachBuiltOneByItsPlace) {
  // A list of which only the items near sight are built, as the customers' cards, and which knows of more than it has
  // read: a screen reader says how many there are and where the one read stands among them. It counts a list by
  // asking each item for its role, which for thousands takes seconds, and a table by asking the table: a list counted
  // whole is told as a table of one column. One that knows only what it has loaded stays a list.
  std::size_t all = 300;
  Stage::Script script;
  script.view = [&](auto& send) {
    const auto build_row = [](std::size_t index) {
      return button(text(fmt::format("item {}", index))).on_press([] {}).role(Role::ListItem);
    };
    return column(
        {button(text("shorten")).on_press(send([&] { all = 40; })),
         button(text("empty")).on_press(send([&] { all = 0; })),
         scroll(windowed(std::min<std::size_t>(all, 130), 40, build_row).counted(all).role(Role::List).label("found"))
             .id("list")
             .height(fill),
         scroll(windowed(30, 40, build_row).role(Role::List).label("loaded")).height(80)});
  };
  Driver ui(zr_test::small_window, Stage::playing(script));
  QAccessibleInterface* top = shown_window();
  QAccessibleInterface* list = find_in(top, QAccessible::Table, "found");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->childCount(), 300);
  ASSERT_TRUE(list->tableInterface());
  EXPECT_EQ(list->tableInterface()->rowCount(), 300);
  EXPECT_EQ(list->tableInterface()->columnCount(), 1);
  ui.wheel("list", 2000);
  QAccessibleInterface* shown = find_in(list, QAccessible::Row, "item 52");
  expect_placed(list, shown, 52);
  // Those not built stand in their places out of sight, without words, and lead back to their list.
  for (const int index : {0, 129, 299}) {
    QAccessibleInterface* unbuilt = list->child(index);
    ASSERT_TRUE(unbuilt) << index;
    EXPECT_EQ(unbuilt->role(), QAccessible::Row) << index;
    EXPECT_TRUE(unbuilt->state().offscreen) << index;
    EXPECT_TRUE(unbuilt->text(QAccessible::Name).isEmpty()) << index;
    expect_placed(list, unbuilt, index);
  }
  EXPECT_EQ(list->child(300), nullptr);
  // A place beyond the rows gives the nearest row, as a table's cells do.
  EXPECT_EQ(list->tableInterface()->cellAt(400, 3), list->child(299));

  QAccessibleInterface* loaded = find_in(top, QAccessible::List, "loaded");
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->tableInterface());
  EXPECT_EQ(loaded->childCount(), 30);
  EXPECT_EQ(loaded->child(29)->role(), QAccessible::ListItem);
  EXPECT_FALSE(loaded->child(0)->tableCellInterface());

  // Grown shorter, it no longer has the items past its end: one that a screen reader kept is gone with them.
  QAccessibleInterface* last = list->child(299);
  const QAccessible::Id kept = QAccessible::uniqueId(last);
  ui.press("shorten");
  EXPECT_EQ(list->childCount(), 40);
  EXPECT_EQ(list->tableInterface()->rowCount(), 40);
  QAccessibleInterface* still = QAccessible::accessibleInterface(kept);
  EXPECT_TRUE(!still || !still->isValid());

  // Emptied, as by a search that finds nothing: a table without rows, of which Qt's bridge still asks for a cell, and
  // reads that cell's own interface unchecked.
  ui.press("empty");
  EXPECT_EQ(list->childCount(), 0);
  EXPECT_EQ(list->tableInterface()->rowCount(), 0);
  EXPECT_EQ(list->tableInterface()->columnCount(), 0);
  for (const auto& [row, column] : {std::pair{0, 0}, {3, 1}, {-1, -1}}) {
    QAccessibleInterface* none = list->tableInterface()->cellAt(row, column);
    ASSERT_TRUE(none) << row;
    EXPECT_TRUE(none->tableCellInterface()) << row;
  }
}

TEST(Accessible, AGridOfCardsIsToldByAllItsCardsAndNotByItsLines) {
  // Built a line of four cards at a time, as the catalogue's grid: 177 cards in 45 lines, the last of one card.
  static constexpr std::size_t all = 177, per_line = 4, lines = (all + per_line - 1) / per_line;
  Stage::Script script;
  script.view = [&](auto&) {
    const auto build_line = [](std::size_t line) {
      Element cards = row().spacing(8);
      for (std::size_t index = line * per_line; index < std::min(all, (line + 1) * per_line); ++index)
        cards.push(button(text(fmt::format("card {}", index))).on_press([] {}).role(Role::ListItem).width(fill));
      return cards;
    };
    return scroll(windowed(lines, 40, build_line)
                      .counted(lines)
                      .counted_in_lines(all, per_line)
                      .role(Role::List)
                      .label("catalogue"))
        .id("grid")
        .height(fill);
  };
  Driver ui(zr_test::small_window, Stage::playing(script));
  QAccessibleInterface* grid = find_in(shown_window(), QAccessible::Table, "catalogue");
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->childCount(), 177);
  ASSERT_TRUE(grid->tableInterface());
  EXPECT_EQ(grid->tableInterface()->rowCount(), 177);
  EXPECT_EQ(grid->tableInterface()->columnCount(), 1);
  ui.wheel("grid", 500);
  for (const int index : {50, 51, 52, 53})
    expect_placed(grid, find_in(grid, QAccessible::Row, QString::fromStdString(fmt::format("card {}", index))), index);
  for (const int index : {0, 176}) {
    QAccessibleInterface* unbuilt = grid->child(index);
    ASSERT_TRUE(unbuilt) << index;
    EXPECT_EQ(unbuilt->role(), QAccessible::Row) << index;
    EXPECT_TRUE(unbuilt->state().offscreen) << index;
    expect_placed(grid, unbuilt, index);
  }
  EXPECT_EQ(grid->child(177), nullptr);
}

TEST(Accessible, ACountOrTotalThatFollowsTheKeysIsSaidOnceTheyRest) {
  // An order's total beneath the quantity being typed, a key every 150 ms: each key changed it, and a screen reader
  // told of each change read the last total as many times. What comes with the page is no change.
  struct Case {
    const char* what;
    std::vector<std::pair<int, const char*>> shown;  // from this many milliseconds on, these words
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"four keys",
       {{0, "Total 10"}, {2000, "Total 10"}, {2150, "Total 120"}, {2300, "Total 240"}, {2450, "Total 240"}},
       {"Total 240"}},
      {"back to what was said", {{0, "Total 240"}, {100, "Total 20"}, {250, "Total 240"}}, {}},
      {"a pause between two changes", {{0, "3 found"}, {100, "2 found"}, {900, "1 found"}}, {"2 found", "1 found"}},
      {"blank while it waits", {{0, ""}, {100, "12 found"}, {300, ""}, {400, "12 found"}}, {"12 found"}},
  };
  constexpr engine::Identity total = 7;
  for (const auto& [what, shown, expected] : cases) {
    engine::Settling settling;
    std::vector<std::string> said;
    const Instant start{};
    auto next = shown.begin();
    for (int at = 0; at <= 5000; at += 50) {
      const Instant now = start + std::chrono::milliseconds(at);
      while (next != shown.end() && next->first <= at) settling.shown({{total, (next++)->second}}, now);
      for (const auto& [identity, words] : settling.due(now)) said.push_back(words);
    }
    EXPECT_EQ(said, expected) << what;
    EXPECT_FALSE(settling.next(start + 5s)) << what;
  }

  // Gone before it has held, it says nothing; the wait is for the one still shown.
  engine::Settling settling;
  settling.shown({{total, "Total 10"}, {8, "1 found"}}, Instant{});
  settling.shown({{total, "Total 20"}, {8, "2 found"}}, Instant{} + 100ms);
  settling.shown({{8, "2 found"}}, Instant{} + 200ms);
  EXPECT_EQ(settling.next(Instant{} + 200ms), 400ms);
  EXPECT_THAT(settling.due(Instant{} + 600ms),
              ::testing::ElementsAre(std::pair<engine::Identity, std::string>{8, "2 found"}));
}

}  // namespace
}  // namespace zr_gui
