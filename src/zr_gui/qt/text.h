#pragma once

#include <QFont>
#include <QPainter>

#include "zr_gui/geometry.h"
#include "zr_gui/look.h"

namespace zr_gui::qt {

QFont font_of(const Font& font);
/// With the line height that Qt's own editor gives it.
Font with_natural_lines(Font font);
float baseline_in(const Font& font, float line_middle);

/// In the painter's pen, wrapped at the area's width.
void draw_text(QPainter& painter, const std::string& text, const Font& font, int max_lines, Rect area, Align align_x,
               Align align_y);

/// Shaped texts hold fonts, which must go before the application object does.
void forget_shaped_texts();

}  // namespace zr_gui::qt
