#pragma once

#include <cstdint>

#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "zr_gui/engine/scene.h"

class QLineEdit;
class QPlainTextEdit;

namespace zr_gui::qt {

/// The real text widget that lies over the focused field, so that dead keys, selection, undo and paste are Qt's.
/// The state stays the owner of the text: what it makes of an edit is put back into the widget.
class Editor final : public QWidget {
 public:
  /// `edited` is called after each action of the field has run.
  Editor(QWidget* window, const engine::Scene& scene, Action edited);

  /// Moves over the scene's focused field and takes its text, or goes away when there is none.
  void follow(const Theme& theme);
  /// Null while no field has the focus.
  QWidget* widget() const;
  /// The field that the widget serves, if any.
  engine::Identity field() const { return widget() ? field_ : 0; }
  /// Where mouse events for it go.
  QWidget* mouse_target() const;
  void select_all();

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void open(const engine::Node& field);
  /// Gives the widget the field's name, and what is wrong with it, for screen readers.
  void describe(const engine::Node& field);
  void close_widget();
  void take_text(const engine::Node& field);
  void take_look(const engine::Node& field, const Theme& theme);
  void typed(const QString& text);
  /// Cut, copy, paste and select all, in the words of the toolkit's texts of the user's language, in the colours of
  /// the theme.
  void show_menu(const QPoint& at);

  const engine::Scene& scene_;
  Action edited_;
  engine::Identity field_ = 0;
  /// The page in which the edit was made: a field of another page in the same place is another field.
  std::uint64_t page_ = 0;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* lines_ = nullptr;
  /// The widget of the field that the focus last left, hidden, as it went.
  QPointer<QWidget> gone_;
  QPalette menu_colors_;
};

}  // namespace zr_gui::qt
