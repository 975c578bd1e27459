#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QWindow>

#include <gmock/gmock.h>

#include "support/stage.h"
#include "zr_gui/gui.h"

namespace zr_gui {
namespace {

using testing::Driver;
using zr_test::kept_in;
using zr_test::Stage;

/// How often the line edit that has the focus changes its selection until the next keys are done: what the toolkit
/// tells screen readers of, with the same change, and they say "unselected" of a field whose selection goes.
int selection_changes_of_focused_edit(Driver& ui, std::string_view keys) {
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (!edit) return -1;
  int changes = 0;
  const auto watching = QObject::connect(edit, &QLineEdit::selectionChanged, [&] { ++changes; });
  ui.key(keys);
  QObject::disconnect(watching);
  return changes;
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
  EXPECT_EQ(selection_changes_of_focused_edit(ui, "Tab"), 0) << "from a field to a field";
  ASSERT_TRUE(ui.find("two").focused);
  EXPECT_EQ(selection_changes_of_focused_edit(ui, "Tab"), 0) << "from a field to a button";
  EXPECT_TRUE(ui.find("after").focused);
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

}  // namespace
}  // namespace zr_gui
