#pragma once

class QLineEdit;

namespace zr_gui::qt {

class MainWindow;

/// Shows the painted elements to screen readers and test tools as the window's children.
void install_accessibility();
/// Tells them, when any is listening, what has changed since the last view: names, states, values, alerts that have
/// appeared, and the focus, also when it has come to another page.
void announce_changes(MainWindow& window);
/// Makes the line edit of a masked field tell them nothing of its text. Call it before the edit holds any.
void mark_masked(QLineEdit& line);

}  // namespace zr_gui::qt
