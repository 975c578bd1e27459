#pragma once

#include <functional>
#include <string>

#include <QPalette>

#include "zr_gui/look.h"
#include "zr_gui/runtime.h"

class QFileDialog;
class QWidget;

namespace zr_gui::qt {

/// The colours for Qt's own widgets that open over the window, such as a field's menu and the file dialog, so that
/// they stand in the theme rather than in the toolkit's light grey.
QPalette widget_colors(const Theme& theme);

/// Qt's own file dialog, in the theme's colours and the user's language: its texts, the dates and sizes of its files,
/// and headers wide enough for their words. It deletes itself when it closes.
QFileDialog* make_file_dialog(QWidget* parent, const FileDialog& wanted, bool saving, const Theme& theme,
                              const std::string& language);

}  // namespace zr_gui::qt
