/*
 * Chooses between an OpenGL and a software widget for a window's painting. The wish in ZR_RENDERER
 * and a cheap platform check decide whether a throwaway context is created to learn the adapter's
 * name. That name, empty on failure, then settles which widget is made.
 */
#include "zr_gui/qt/surface.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPaintEvent>
#include <QPainter>

#include "zr_gui/qt/opengl_surface.h"

namespace zr_gui::qt {
namespace {

using Paint = PaintSurface;

class SoftwareSurface final : public QWidget {
 public:
  SoftwareSurface(QWidget* window, Paint paint) : QWidget(window), paint_(std::move(paint)) {
    // Qt then skips clearing the background, so `paint_` must cover the whole region it is given;
    // older pixels stay elsewhere.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 private:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    paint_(painter, event->region());
  }

  Paint paint_;
};

/// Empty when there is no context that Qt can paint with.
QString opengl_adapter() {
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  // The context must be current before `glGetString` can answer.
  if (!context.create() || context.format().majorVersion() < 2 || !context.makeCurrent(&surface)) return {};
  return reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
}

/// Asking for a context loads the driver, which is slow and large; so it is not asked where there cannot be hardware.
bool may_have_hardware() {
  const QString platform = QGuiApplication::platformName();
  return platform == "windows" || (platform != "offscreen" && QFileInfo::exists("/dev/dri"));
}

bool is_emulated(const QString& adapter) {
  const auto names = {"llvmpipe", "softpipe", "swrast", "GDI Generic", "Basic Render", "SwiftShader"};
  return std::ranges::any_of(names, [&](const char* name) { return adapter.contains(name, Qt::CaseInsensitive); });
}

}  // namespace

Surface make_surface(QWidget* window, Paint paint) {
  const QString wish = qEnvironmentVariable("ZR_RENDERER");
  const bool forced = wish == "opengl";
  // "software" never loads the driver; "opengl" skips the hardware check.
  const QString adapter = forced || (wish != "software" && may_have_hardware()) ? opengl_adapter() : QString();

  Surface surface;
  // Forcing admits an emulated adapter such as llvmpipe, but an empty name still ends in software.
  const MakeOpenGlSurface make_opengl =
      !adapter.isEmpty() && (forced || !is_emulated(adapter)) ? opengl_surface_maker() : nullptr;
  if (make_opengl)
    surface = {make_opengl(window, &paint), {"opengl", adapter.toStdString()}, false};
  else
    surface = {new SoftwareSurface(window, std::move(paint)), {"software", "processor"}, true};
  // Mouse events pass through to the window beneath.
  surface.widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  return surface;
}

}  // namespace zr_gui::qt
