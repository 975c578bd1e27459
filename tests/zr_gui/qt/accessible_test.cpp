#include <QApplication>
#include <QLineEdit>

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

}  // namespace
}  // namespace zr_gui
