#pragma once

namespace zr_gui::qt {

class MainWindow;

/// Shows the painted elements to screen readers and test tools as the window's children.
void install_accessibility();
/// Tells them that the focus has moved, when any is listening.
void announce_changes(MainWindow& window);

}  // namespace zr_gui::qt
