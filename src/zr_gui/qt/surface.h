#pragma once

#include <functional>

#include <QWidget>

#include "zr_gui/runtime.h"

namespace zr_gui::qt {

struct Surface {
  QWidget* widget;
  Renderer renderer;
};

/// A child of `window` that `paint` draws on: with OpenGL where the hardware has it, else in software.
/// ZR_RENDERER ("opengl" or "software") overrules that choice.
Surface make_surface(QWidget* window, std::function<void(QPainter&, QRect)> paint);

}  // namespace zr_gui::qt
