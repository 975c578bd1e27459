#pragma once

#include <QImage>

namespace zr_gui::qt {

/// Null when the bytes are no picture, or one too large to hold.
QImage decode_picture(std::string_view bytes);

}  // namespace zr_gui::qt
