#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <gmock/gmock.h>

#include "support/files.h"
#include "support/pictures.h"
#include "support/stage.h"
#include "zr_gui/gui.h"
#include "zr_gui/picture.h"
#include "zr_gui/qt/main_window.h"
#include "zr_gui/qt/paint.h"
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

// Qt reads the scale once, as its application starts, so the window is made in a process of its own: the test program
// run again for this test alone, before any application of its own is made.
TEST(WindowDeathTest, AtALargeScaleAsksForNoMoreThanTheScreensRoomAndFillsAtMostThat) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A screen of 1280 by 820 device pixels: 640 by 410 at twice the scale, 853.3 by 546.7 at one and a half times.
  // Qt reads the file's name as the system's encoding, which a folder of tests' odd letters may not be in; and by its
  // name alone, since the platform's options are parted by colons, which a whole name on Windows holds.
  const std::filesystem::path screen = "./screen-at-a-large-scale.json";
  zr_test::write_file(screen, R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1280, "height": 820,
                                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  const auto open_at = [&](const char* scale) {
    qputenv("QT_SCALE_FACTOR", scale);
    std::string platform = "offscreen:configfile=" + screen.string();
    int count = 3;
    char name[] = "window", option[] = "-platform";
    char* arguments[] = {name, option, platform.data(), nullptr};
    const QApplication application(count, arguments);
    Stage::Script script;
    script.view = [](auto&) { return text("shown"); };
    auto settings = zr_test::small_window;
    settings.size = {1280, 820};
    settings.min_size = {360, 560};
    const qt::MainWindow window(settings, Stage::playing(script), engine::Loop::Clock::Real);
    const qreal ratio = window.devicePixelRatioF();
    const auto device = [&](QSize logical) {
      return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
    };
    const QSize least = device(window.windowHandle()->minimumSize()), size = device(window.size());
    // Qt places the window at its logical place times the scale, rounded, apart from its size.
    const QPoint place(qRound(window.x() * ratio), qRound(window.y() * ratio));
    fprintf(stderr, "at %s: least %dx%d, size %dx%d at %d,%d device pixels\n", scale, least.width(), least.height(),
            size.width(), size.height(), place.x(), place.y());
    const bool fits = least.height() <= 820 && least.height() >= 818 && size.width() >= 1278 && size.height() >= 818 &&
                      QRect(0, 0, 1280, 820).contains(QRect(place, size));
    std::exit(fits ? 0 : 1);
  };
  for (const char* scale : {"2", "1.5"}) EXPECT_EXIT(open_at(scale), ::testing::ExitedWithCode(0), "") << scale;
  std::filesystem::remove(screen);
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

TEST(Sprites, MadeAheadOfAPaintAreTheOnesItDrawsAndDrawAsThoseItMakesItself) {
  Stage::Script script;
  script.view = [](auto&) { return text("shown"); };
  Driver ui(zr_test::small_window, Stage::playing(script));
  static constexpr Glyph mark{"M4 4 L20 20 M20 4 L4 20", ""};
  const Look card{.fill = rgb(0xffffff), .radius = 12, .shadow = {rgb(0x000000, 0.3f), 4, 12}};
  const Look badge{.fill = rgb(0x22aa55), .border = rgb(0x115522), .border_width = 2, .radius = pill};
  const auto photo = Picture::from_bytes(zr_test::bitmap(8, 8, 0xff0000));
  ASSERT_TRUE(photo);
  engine::Scene scene;
  scene.show(row({container(glyph(mark, 20)).look(card).padding(16), container(glyph(mark, 12)).look(badge).padding(6),
                  container(space(40, 10)).look({.border = rgb(0xff0000), .radius = {8, 0, 3, 0}}), text("words"),
                  picture(*photo).square(20)})
                 .spacing(30)
                 .padding(30),
             {300, 120});
  const Theme& theme = script.theme;

  for (const float scale : {1.0f, 2.0f}) {
    const auto painted = [&](bool ahead) {
      qt::Sprites sprites;
      if (ahead) {
        qt::make_sprites_ahead(scene, theme, sprites, scale);
        // Two glyphs, three sets of corners and a shadow; but no picture, which the window's thread reads first.
        EXPECT_EQ(sprites.made_ahead_undrawn(), 6u) << scale;
        EXPECT_FALSE(sprites.making_pictures()) << scale;
      }
      QImage image(QSize(300, 120) * scale, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(scale);
      image.fill(Qt::white);
      QPainter painter(&image);
      qt::paint_scene(painter, scene, theme, sprites, {0, 0, 300, 120});
      EXPECT_EQ(sprites.made_ahead_undrawn(), 0u) << scale;
      return image;
    };
    EXPECT_EQ(painted(true), painted(false)) << scale;
  }
}

TEST(Paint, FillsOnThreadsEveryRowOfAnImageOf32BitsAsItsOwnFillDoesAndLeavesOthersAlone) {
  const QColor color(0x12, 0x34, 0x56, 0x80);
  // Heights that the bands do not divide evenly, and fewer rows than bands.
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied})
    for (const int height : {1, 3, 7, 301}) {
      QImage image(5, height, format), expected(5, height, format);
      image.fill(Qt::white);
      expected.fill(color);
      EXPECT_TRUE(qt::fill_on_threads(image, color));
      EXPECT_EQ(image, expected) << format << " " << height;
    }
  // Rows longer than their pixels, as where a window's content lies inside a frame that is drawn around it.
  constexpr int width = 5, height = 9, pitch = 4 * width + 8;
  std::vector<uchar> memory(pitch * height, 0xab);
  QImage framed(memory.data(), width, height, pitch, QImage::Format_RGB32);
  EXPECT_TRUE(qt::fill_on_threads(framed, color));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) EXPECT_EQ(framed.pixel(x, y), 0xff000000 | color.rgb()) << x << " " << y;
    for (int byte = 4 * width; byte < pitch; ++byte) EXPECT_EQ(memory[y * pitch + byte], 0xab) << y;
  }
  QImage other(5, 5, QImage::Format_RGB16);
  other.fill(Qt::white);
  const QImage before = other;
  EXPECT_FALSE(qt::fill_on_threads(other, color));
  EXPECT_EQ(other, before);
}

QImage drawn(const std::string& text) {
  QImage image(320, 30, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  qt::draw_text(painter, text, Font{}, 1, {0, 0, 320, 30}, Align::Start, Align::Center);
  return image;
}

TEST(Text, ANameTurnsNothingBesideItAndNoControlIsDrawn) {
  Stage::Script script;
  script.view = [](auto&) { return text("shown"); };
  const Driver ui(zr_test::small_window, Stage::playing(script));
  // A name from outside beside what the program writes: an override, an embedding or an isolate that is never
  // closed would turn all that follows it; a control would show as a box.
  const std::pair<std::string, std::string> cases[] = {
      {"Caneca\u202e azul · 42 un", "Caneca azul · 42 un"},
      {"\u202bCaneca\u202c azul · 42 un", "Caneca azul · 42 un"},
      {"Caneca\u2067 azul · 42 un", "Caneca azul · 42 un"},
      {"Ca\x07ne\x1b\u0085ca azul\r · 42 un", "Caneca azul · 42 un"},
  };
  for (const auto& [name, seen] : cases) EXPECT_TRUE(drawn(name) == drawn(seen)) << name;
  // Letters written from right to left still are.
  EXPECT_FALSE(drawn("\u05e9\u05dc\u05d5\u05dd · 42") == drawn("\u05dd\u05d5\u05dc\u05e9 · 42"));
}

TEST(Text, AnIsolatedNameKeepsWhatStandsBesideItInItsOrder) {
  Stage::Script script;
  script.view = [](auto&) { return text("shown"); };
  const Driver ui(zr_test::small_window, Stage::playing(script));
  // The count after a name written from right to left is ours: isolated, the name leaves it where the sentence has it,
  // as a mark of left-to-right after the name would; without the isolate, the name draws the count to its other side.
  const std::pair<std::string, std::string> names[] = {{"\u05e9\u05dc\u05d5\u05dd", " 3 pedidos"},
                                                       {"\u0645\u062a\u062c\u0631 24", " (3)"}};
  for (const auto& [name, after] : names) {
    const QImage isolated = drawn("Cliente \u2068" + name + "\u2069" + after);
    EXPECT_TRUE(isolated == drawn("Cliente " + name + "\u200e" + after)) << name;
    EXPECT_FALSE(isolated == drawn("Cliente " + name + after)) << name;
  }
  // A name alone takes the direction of its first letter, as it does in an isolate within a sentence: its mark ends it
  // on the side where its reading ends, as a mark of right-to-left after it would.
  EXPECT_TRUE(drawn("\u05e9\u05dc\u05d5\u05dd!") == drawn("\u05e9\u05dc\u05d5\u05dd!\u200f"));
  EXPECT_TRUE(drawn("Caneca! \u05e9") == drawn("Caneca!\u200e \u05e9"));
  // An isolate that the text opens but never closes, or closes without opening, is left out.
  EXPECT_TRUE(drawn("Cliente \u2069\u05e9\u05dc\u05d5\u05dd 3") == drawn("Cliente \u05e9\u05dc\u05d5\u05dd 3"));
}

}  // namespace
}  // namespace zr_gui
