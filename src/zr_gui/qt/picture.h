#pragma once

#include <QImage>

namespace zr_gui::qt {

/// Null when the bytes are no picture, or one too large to hold.
QImage decode_picture(std::string_view bytes);

/// Makes a picture reader on this thread and reads nothing: the first that is made looks for Qt's picture plugins.
void make_first_picture_reader();

}  // namespace zr_gui::qt
