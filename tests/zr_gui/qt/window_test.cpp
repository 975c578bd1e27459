#include <QApplication>
#include <QFontInfo>
#include <QIcon>

#include <gmock/gmock.h>

#include "support/pictures.h"
#include "support/stage.h"
#include "zr_gui/gui.h"
#include "zr_gui/qt/text.h"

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

TEST(Window, WritesInTheFirstOfItsFontsThatIsInstalled) {
  auto settings = zr_test::small_window;
  settings.font_families = {"A Family That Nobody Installed", "Open Sans"};
  Stage::Script script;
  script.view = [](auto&) { return text("shown"); };
  Driver ui(settings, Stage::playing(script));
  // Its family has no medium face, which takes the nearest.
  for (const Weight weight : {Weight::Normal, Weight::Medium, Weight::Semibold, Weight::Bold}) {
    const QFontInfo drawn(qt::font_of({.size = 14, .weight = weight}));
    EXPECT_EQ(drawn.family(), "Open Sans") << static_cast<int>(weight);
    if (weight != Weight::Medium) {
      EXPECT_EQ(drawn.weight(), static_cast<int>(weight)) << static_cast<int>(weight);
    }
  }
}

}  // namespace
}  // namespace zr_gui
