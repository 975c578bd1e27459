#include "zr_gui/qt/opengl_surface.h"

#include <gmock/gmock.h>

#include "support/stage.h"
#include "zr_gui/gui.h"

namespace zr_gui {
namespace {

using testing::Driver;
using zr_test::Stage;

TEST(OpenGlSurface, IsFoundBesideTheProgram) {
  // Where it is not, the window paints in software even on a graphics card, and only the log tells of it.
  Stage::Script script;
  script.view = [](auto&) { return text("drawn"); };
  Driver ui(zr_test::small_window, Stage::playing(script));
  EXPECT_NE(qt::opengl_surface_maker(), nullptr);
}

}  // namespace
}  // namespace zr_gui
