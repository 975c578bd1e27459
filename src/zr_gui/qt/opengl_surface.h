#pragma once

#include <functional>

#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace zr_gui::qt {

using PaintSurface = std::function<void(QPainter&, const QRegion&)>;
using MakeOpenGlSurface = QWidget* (*)(QWidget* window, PaintSurface* paint);

/// What makes a child of `window` that `paint` draws on with OpenGL, which takes the function over; none where it
/// cannot be had.
MakeOpenGlSurface opengl_surface_maker();

}  // namespace zr_gui::qt

/// The surface itself, which `opengl_surface_maker` hands out.
extern "C" QWidget* zr_gui_make_opengl_surface(QWidget* window, zr_gui::qt::PaintSurface* paint);
