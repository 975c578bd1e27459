#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>

#include <gmock/gmock.h>

#include "support/pictures.h"
#include "support/stage.h"
#include "zr_gui/gui.h"
#include "zr_gui/picture.h"
#include "zr_gui/qt/main_window.h"
#include "zr_gui/qt/sprites.h"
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

TEST(Window, ThatWaitsForItsFirstFrameShowsTheProgramsIconOnceThatFrameIsDrawn) {
  Stage::Script script;
  script.view = [](auto&) { return text("shown"); };
  Driver ui(zr_test::small_window, Stage::playing(script));
  QApplication::setWindowIcon(QIcon());
  const std::string icon = zr_test::bitmap(16, 16, 0x00ff00);
  auto settings = zr_test::small_window;
  settings.icon = icon;
  const qt::MainWindow window(settings, Stage::playing(script), engine::Loop::Clock::Real);
  EXPECT_TRUE(QApplication::windowIcon().isNull());
  ui.wait_until([] { return !QApplication::windowIcon().isNull(); });
  EXPECT_EQ(QApplication::windowIcon().pixmap(16).toImage().pixel(8, 8), qRgb(0, 0xff, 0));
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

TEST(Sprites, MakeNoPictureWhileHeldAndAllThatWasAskedForOnceLetGo) {
  Stage::Script script;
  script.view = [](auto&) { return text("shown"); };
  Driver ui(zr_test::small_window, Stage::playing(script));
  std::vector<std::uint64_t> arrived;
  qt::Sprites sprites([&](const std::vector<std::uint64_t>& pictures) {
    arrived.insert(arrived.end(), pictures.begin(), pictures.end());
  });
  const auto red = Picture::from_bytes(zr_test::bitmap(8, 8, 0xff0000)),
             blue = Picture::from_bytes(zr_test::bitmap(8, 8, 0x0000ff));
  ASSERT_TRUE(red && blue);
  QImage canvas(64, 32, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::white);
  const auto paint = [&] {
    QPainter painter(&canvas);
    sprites.draw_picture(painter, *red, {0, 0, 32, 32}, Fit::Cover, {}, Qt::transparent);
    sprites.draw_picture(painter, *blue, {32, 0, 32, 32}, Fit::Cover, {}, Qt::transparent);
  };
  const auto wait = [&](int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  };

  sprites.hold_making();
  paint();
  wait(200);
  EXPECT_THAT(arrived, ::testing::IsEmpty());
  EXPECT_TRUE(sprites.making_pictures());

  sprites.start_making();
  ui.wait_until([&] { return !sprites.making_pictures(); });
  EXPECT_THAT(arrived, ::testing::UnorderedElementsAre(red->id(), blue->id()));
  paint();
  EXPECT_EQ(canvas.pixel(16, 16), qRgb(0xff, 0, 0));
  EXPECT_EQ(canvas.pixel(48, 16), qRgb(0, 0, 0xff));
}

}  // namespace
}  // namespace zr_gui
