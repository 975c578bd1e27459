/*
 * Paints a child widget of the window through a function moved into it, the whole widget each
 * time.
 */
#include "zr_gui/qt/opengl_surface.h"

#include <QOpenGLWidget>

namespace zr_gui::qt {
namespace {

class OpenGlSurface final : public QOpenGLWidget {
 public:
  OpenGlSurface(QWidget* window, PaintSurface paint) : QOpenGLWidget(window), paint_(std::move(paint)) {
    QSurfaceFormat smooth;
    smooth.setSamples(4);
    smooth.setStencilBufferSize(8);
    // Takes effect only before the widget's context is made, hence here.
    setFormat(smooth);
  }

 private:
  void paintGL() override {
    QPainter painter(this);
    paint_(painter, QRegion(rect()));
  }

  PaintSurface paint_;
};

}  // namespace
}  // namespace zr_gui::qt

QWidget* zr_gui_make_opengl_surface(QWidget* window, zr_gui::qt::PaintSurface* paint) {
  // The window, as its parent, deletes it.
  return new zr_gui::qt::OpenGlSurface(window, std::move(*paint));
}
