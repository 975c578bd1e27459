#include <QApplication>
#include <QIcon>

#include <gmock/gmock.h>

#include "support/pictures.h"
#include "support/stage.h"
#include "zr_gui/gui.h"

namespace zr_gui {
namespace {

using testing::Driver;
using zr_test::Stage;

TEST(Window, ShowsTheProgramsIconOnceItIsShown) {
  // A bitmap, so that no picture is read before the window's application is made: Qt looks for its picture readers
  // beside the program only then, and a test that read one before would leave every later test without them.
  const std::string icon = zr_test::bitmap(16, 16, 0xff0000);
  auto settings = zr_test::small_window;
  settings.icon = icon;
  Stage::Script script;
  script.view = [](auto&) { return text("shown"); };
  Driver ui(settings, Stage::playing(script));
  ui.paint();
  ui.wait_until([] { return !QApplication::windowIcon().isNull(); });
  EXPECT_EQ(QApplication::windowIcon().pixmap(16).toImage().pixel(8, 8), qRgb(0xff, 0, 0));
}

}  // namespace
}  // namespace zr_gui
