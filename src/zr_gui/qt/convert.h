/*
 * Turns the engine's text, geometry, colours and paths into the toolkit's types, and toolkit
 * points back into the engine's. The functions are free of state, and the path conversion builds
 * on the one for points.
 */
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include "zr_gui/canvas.h"

namespace zr_gui::qt {

inline QString to_qt(std::string_view text) { return QString::fromUtf8(text.data(), std::ssize(text)); }
inline QPointF to_qt(Point point) { return {point.x, point.y}; }
inline QRectF to_qt(Rect rect) { return {rect.x, rect.y, rect.width, rect.height}; }
inline Point from_qt(QPointF point) { return {static_cast<float>(point.x()), static_cast<float>(point.y())}; }

inline QColor to_qt(Color color, const Theme& theme) {
  if (!color) return Qt::transparent;
  // A themed colour's value is an index into the theme's colours, any other value the colour
  // itself. A QColor made from a number is opaque, so alpha follows.
  QColor resolved(color.kind == Color::Kind::Themed ? theme.colors[color.value] : color.value);
  resolved.setAlphaF(color.alpha);
  return resolved;
}

inline QPainterPath to_qt(const Path& path) {
  QPainterPath converted;
  for (const auto& step : path.steps) {
    switch (step.verb) {
      case Path::Verb::Move: converted.moveTo(to_qt(step.to)); break;
      case Path::Verb::Line: converted.lineTo(to_qt(step.to)); break;
      case Path::Verb::Cubic: converted.cubicTo(to_qt(step.control1), to_qt(step.control2), to_qt(step.to)); break;
      case Path::Verb::Close: converted.closeSubpath(); break;
    }
  }
  return converted;
}

}  // namespace zr_gui::qt
