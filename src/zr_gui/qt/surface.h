#pragma once

#include <functional>

#include <QWidget>

#include "zr_gui/runtime.h"

namespace zr_gui::qt {

struct Surface {
  QWidget* widget;
  Renderer renderer;
  /// What it has painted stays until painted over, so that it can be moved rather than painted again.
  bool keeps_pixels;
};

/// A child of `window` that `paint` draws on: with OpenGL where the hardware has it, else in software. `paint` is
/// given the part to paint, in which nothing else has been drawn. ZR_RENDERER ("opengl" or "software") overrules the
/// choice.
Surface make_surface(QWidget* window, std::function<void(QPainter&, const QRegion&)> paint);

}  // namespace zr_gui::qt
