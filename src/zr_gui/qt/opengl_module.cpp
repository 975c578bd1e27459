#include <QCoreApplication>
#include <QLibrary>

#include "zr_base/log.h"
#include "zr_gui/qt/opengl_surface.h"

namespace zr_gui::qt {

// The OpenGL surface lies in a module of its own beside the program, loaded only where there is hardware to paint
// with: its two libraries of Qt, linked, were loaded and their symbols looked up before every first frame, with or
// without OpenGL, about a millisecond and a half.
MakeOpenGlSurface opengl_surface_maker() {
  static const MakeOpenGlSurface maker = [] {
    QLibrary module(QCoreApplication::applicationDirPath() + "/zr_gui_opengl");
    const auto found = reinterpret_cast<MakeOpenGlSurface>(module.resolve("zr_gui_make_opengl_surface"));
    if (!found)
      zr_base::log::warn("zr_gui", "the OpenGL surface does not load; painting in software",
                         {{"error", module.errorString().toStdString()}});
    return found;
  }();
  return maker;
}

}  // namespace zr_gui::qt
