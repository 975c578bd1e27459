#include "zr_gui/qt/editor.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScrollBar>

#include "zr_gui/qt/accessible.h"
#include "zr_gui/qt/convert.h"
#include "zr_gui/qt/file_dialog.h"
#include "zr_gui/qt/text.h"

namespace zr_gui::qt {
namespace {

/// What QLineEdit keeps free beside its text.
constexpr int line_edit_margin = 2;

/// The same bullets as a painted field.
class PlainStyle final : public QProxyStyle {
 public:
  PlainStyle() : QProxyStyle("fusion") {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    return hint == SH_LineEdit_PasswordCharacter ? U'•' : QProxyStyle::styleHint(hint, option, widget, data);
  }
};

/// Where the widget must lie for its text to stay just where it was painted.
QRect widget_area(const engine::Box& field) {
  const Font& font = field.node().font;
  const Rect inner = field.content_rect();
  const QRect area = to_qt(inner).toRect();
  const QFontMetrics metrics(font_of(font));
  const auto top_of_line = [&](float middle) { return qRound(baseline_in(font, middle)) - metrics.ascent(); };
  const int caret_room = field.node().x.align == Align::End ? 2 : 1;
  if (field.node().kind == engine::Kind::Input)
    return {area.x() - line_edit_margin, top_of_line(inner.center().y),
            area.width() + 2 * line_edit_margin + caret_room, metrics.height()};
  return {QPoint(area.x(), top_of_line(inner.y + font.size * with_natural_lines(font).line_height / 2)), area.size()};
}

QLineEdit::EchoMode echo_mode(const engine::Node& field) {
  return field.masked ? QLineEdit::Password : QLineEdit::Normal;
}

bool holds_all_selected(const QLineEdit& line) {
  return line.hasSelectedText() && line.selectionLength() == line.text().size();
}

/// What is pasted from a spreadsheet or an e-mail brings line ends and tabs.
QString on_one_line(const QString& text) {
  static const QRegularExpression breaks("[\r\n\t]");
  return text.split(breaks, Qt::SkipEmptyParts).join(' ');
}

}  // namespace

Editor::Editor(QWidget* window, const engine::Scene& scene, Action edited)
    : QWidget(window), scene_(scene), edited_(std::move(edited)) {
  setMouseTracking(true);
  hide();
}

QWidget* Editor::widget() const { return line_ ? static_cast<QWidget*>(line_) : lines_; }
QWidget* Editor::mouse_target() const { return lines_ ? lines_->viewport() : line_; }

void Editor::select_all() {
  if (line_) line_->selectAll();
  if (lines_) lines_->selectAll();
}

void Editor::follow(const Theme& theme) {
  const engine::Box* box = scene_.find(scene_.focused());
  if (!box || !box->node().is_field()) return close_widget();
  const engine::Node& field = box->node();

  // A line edit given another text drops its selection, and tells screen readers, which say "Text unselected." of a
  // field reached by keys with all its text selected. The new text comes in an edit of its own, all selected as the
  // old text was, so that what is typed still replaces it.
  const bool replaced_whole =
      line_ && box->identity == field_ && holds_all_selected(*line_) && line_->text() != to_qt(field.text);
  // A screen reader takes a focus event on the edit that it last read as no move, so the search of the next page,
  // which lies where the last page's did, must come in an edit of its own to be announced.
  const bool is_new = box->identity != field_ || scene_.pages_shown() != page_ ||
                      (field.kind == engine::Kind::Input) != bool(line_) ||
                      (line_ && line_->echoMode() != echo_mode(field)) || replaced_whole;
  if (is_new) open(field);
  field_ = box->identity;
  page_ = scene_.pages_shown();
  take_look(field, theme);
  take_text(field);
  if (!is_new) describe(field);

  const QRect area = widget_area(*box);
  const QRect visible = area & to_qt(box->clip).toRect();
  // Out of sight it keeps the focus, which a hidden widget would lose.
  setGeometry(visible.isEmpty() ? QRect(-1, -1, 1, 1) : visible);
  widget()->setGeometry(area.translated(-pos()));
  if (!is_new) return;
  show();
  widget()->show();
  widget()->setFocus();
  if (line_ && (scene_.focus_came_by_keyboard() || replaced_whole)) line_->selectAll();
  if (lines_) lines_->moveCursor(QTextCursor::End);
  // A press must meet the lines that were painted, and those are the first.
  if (lines_ && !scene_.focus_came_by_keyboard()) lines_->verticalScrollBar()->setValue(0);
}

void Editor::open(const engine::Node& field) {
  close_widget();
  // Given its text as it is made, an edit tells screen readers of no caret before its focus: one that moved before
  // would be taken for the focus, and the field would come unannounced.
  if (field.kind == engine::Kind::Input) {
    line_ = new QLineEdit(to_qt(field.text), this);
    // Qt's own line edit would send each typed character of a password to screen readers.
    if (field.masked) mark_masked(*line_);
    line_->setEchoMode(echo_mode(field));
    line_->setFrame(false);
    auto* style = new PlainStyle;
    style->setParent(line_);
    line_->setStyle(style);
    connect(line_, &QLineEdit::textEdited, this, &Editor::typed);
  } else {
    lines_ = new QPlainTextEdit(to_qt(field.text), this);
    lines_->setFrameShape(QFrame::NoFrame);
    lines_->document()->setDocumentMargin(0);
    lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(lines_, &QPlainTextEdit::textChanged, this, [this] { typed(lines_->toPlainText()); });
  }
  // Qt's own menu holds more than a field needs, and is drawn in the toolkit's colours rather than the theme's.
  widget()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(widget(), &QWidget::customContextMenuRequested, this, &Editor::show_menu);
  widget()->setAcceptDrops(false);
  widget()->installEventFilter(this);
  describe(field);
}

void Editor::describe(const engine::Node& field) {
  const auto& extras = field.extras();
  if (const QString name = to_qt(extras.label.empty() ? extras.placeholder : extras.label);
      name != widget()->accessibleName())
    widget()->setAccessibleName(name);
  // What is wrong with the field, said with it, and told as it changes.
  if (const QString description = to_qt(extras.description); description != widget()->accessibleDescription())
    widget()->setAccessibleDescription(description);
}

void Editor::close_widget() {
  QWidget* closing = widget();
  if (!closing) return;
  line_ = nullptr;
  lines_ = nullptr;
  field_ = 0;
  closing->disconnect(this);
  // A line edit drops its selection as the focus leaves it for another reason than a popup, and tells screen readers,
  // which say "unselected" before the control that comes. It is going with its selection; the window takes the focus
  // back quietly.
  parentWidget()->setFocus(Qt::PopupFocusReason);
  // A field's menu acts on the field that has the focus, which this one no longer is.
  for (auto* menu : closing->findChildren<QMenu*>()) menu->close();
  closing->hide();
  // A screen reader that is behind the program still reads the field after the focus has left it, such as its
  // selection as it takes the selection's last change. Gone, it would read as a removed selection, which it says as
  // "Text unselected."; it stays until the next one goes.
  if (gone_) gone_->deleteLater();
  gone_ = closing;
  hide();
}

void Editor::take_look(const engine::Node& field, const Theme& theme) {
  QPalette colors;
  const QColor ink = to_qt(field.look.text ? field.look.text : theme.text, theme);
  colors.setColor(QPalette::Base, Qt::transparent);
  colors.setColor(QPalette::Text, ink);
  colors.setColor(QPalette::HighlightedText, ink);
  colors.setColor(QPalette::Highlight, to_qt(theme.accent.faded(0.3f), theme));
  if (widget()->palette() != colors) widget()->setPalette(colors);
  menu_colors_ = widget_colors(theme);
  widget()->setFont(font_of(field.font));
  if (!line_) return;
  const auto side = field.x.align == Align::Center ? Qt::AlignHCenter
                    : field.x.align == Align::End  ? Qt::AlignRight
                                                   : Qt::AlignLeft;
  line_->setAlignment(side | Qt::AlignVCenter);
}

void Editor::take_text(const engine::Node& field) {
  const QString wanted = to_qt(field.text), held = line_ ? line_->text() : lines_->toPlainText();
  if (wanted == held) return;
  // The caret keeps its distance from the end, which is right when the state adds a mask or drops a character.
  const auto from_end = held.size() - (line_ ? line_->cursorPosition() : lines_->textCursor().position());
  const int caret = static_cast<int>(std::max<qsizetype>(wanted.size() - from_end, 0));
  const QSignalBlocker quiet(widget());
  if (line_) {
    line_->setText(wanted);
    line_->setCursorPosition(caret);
    return;
  }
  lines_->setPlainText(wanted);
  QTextCursor cursor = lines_->textCursor();
  cursor.setPosition(caret);
  lines_->setTextCursor(cursor);
}

void Editor::typed(const QString& text) {
  const engine::Box* box = scene_.find(field_);
  if (!box || text == to_qt(box->node().text)) return;
  box->node().extras().on_input(text.toStdString());
  edited_();
}

void Editor::show_menu(const QPoint& at) {
  QWidget* field = widget();
  if (!field) return;
  const bool selected = line_ ? line_->hasSelectedText() : lines_->textCursor().hasSelection();
  const bool hidden = line_ && line_->echoMode() != QLineEdit::Normal;
  const bool writable = line_ ? !line_->isReadOnly() : !lines_->isReadOnly();
  auto* menu = new QMenu(field);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setPalette(menu_colors_);
  const auto add = [&](const char* words, bool enabled, auto run) {
    menu->addAction(QCoreApplication::translate("QLineEdit", words), this, run)->setEnabled(enabled);
  };
  add("Cu&t", selected && !hidden && writable, [this] {
    if (line_) line_->cut();
    if (lines_) lines_->cut();
  });
  add("&Copy", selected && !hidden, [this] {
    if (line_) line_->copy();
    if (lines_) lines_->copy();
  });
  add("&Paste", writable && !QGuiApplication::clipboard()->text().isEmpty(), [this] {
    // As the keys paste: on one line in a one-line field.
    if (line_) return line_->insert(on_one_line(QGuiApplication::clipboard()->text()));
    if (lines_) lines_->paste();
  });
  menu->addSeparator();
  add("Select All", true, [this] { select_all(); });
  menu->popup(field->mapToGlobal(at));
}

bool Editor::eventFilter(QObject* watched, QEvent* event) {
  if (watched != widget() || event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return QCoreApplication::sendEvent(parentWidget(), event), true;
  if (line_ && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
    const QString copied = QGuiApplication::clipboard()->text(), joined = on_one_line(copied);
    if (joined != copied) return line_->insert(joined), true;
  }
  if (!line_ || (key != Qt::Key_Return && key != Qt::Key_Enter)) return false;
  if (const engine::Box* box = scene_.find(field_); box && box->node().extras().on_submit) {
    box->node().extras().on_submit();
    edited_();
  }
  return true;
}

}  // namespace zr_gui::qt
