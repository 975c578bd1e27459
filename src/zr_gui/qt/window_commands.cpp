#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTranslator>
#include <QWindow>

#include "zr_gui/qt/convert.h"
#include "zr_gui/qt/file_dialog.h"
#include "zr_gui/qt/main_window.h"
#include "zr_gui/qt/picture.h"

namespace zr_gui::qt {

void MainWindow::focus(const std::string& id, bool select_all) {
  const engine::Box* box = scene_.find(engine::identity_of(id));
  if (!box || !box->node().takes_focus() || !scene_.is_reachable(box->identity)) return;
  // Given in answer to keys, it is the keyboard's: shown with its ring, and pressed by Enter. So is the focus given
  // in a layer that a key opened, such as the menu, where nothing had the focus in between.
  scene_.give_focus(box->identity, scene_.focus_came_by_keyboard() || scene_.keys_came_last());
  scene_.reveal(scene_.focused());
  editor_->follow(theme_);
  if (select_all) editor_->select_all();
}

void MainWindow::scroll_to(const std::string& id, Point offset) { scene_.scroll_to(engine::identity_of(id), offset); }
void MainWindow::reveal(const std::string& id) { scene_.reveal(engine::identity_of(id)); }
void MainWindow::write_clipboard(const std::string& text) { QGuiApplication::clipboard()->setText(to_qt(text)); }

void MainWindow::scroll_by(const std::string& id, Point distance) {
  const Point from = scene_.offset(engine::identity_of(id));
  scroll_to(id, {from.x + distance.x, from.y + distance.y});
}

void MainWindow::choose_file(const FileDialog& wanted, bool saving, std::function<void(ChosenPath)> chosen) {
  if (stand_ins_.choose_file) return stand_ins_.choose_file(wanted, saving, std::move(chosen));
  open_file_dialog(wanted, saving, std::move(chosen));
}

void MainWindow::open_file_dialog(const FileDialog& wanted, bool saving, std::function<void(ChosenPath)> chosen) {
  QFileDialog* dialog = make_file_dialog(this, wanted, saving, theme_, language_);
  connect(dialog, &QDialog::finished, this, [=, this](int result) {
    const QStringList files = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    // The toolkit's dialog answers with forward slashes on every system; the path is told to the user as the system
    // writes it.
    chosen(files.isEmpty() ? ChosenPath() : ChosenPath(QDir::toNativeSeparators(files.front()).toStdU16String()));
    turn();
  });
  dialog->open();
}

void MainWindow::bring_forward() {
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

void MainWindow::hide_away() { hide(); }
void MainWindow::minimize() { showMinimized(); }
void MainWindow::toggle_maximized() { setWindowState(windowState() ^ Qt::WindowMaximized); }
void MainWindow::end_program() {
  if (stand_ins_.end_program) return stand_ins_.end_program();
  QMetaObject::invokeMethod(
      qApp, [] { QCoreApplication::exit(); }, Qt::QueuedConnection);
}
bool MainWindow::maximized() const { return isMaximized(); }
std::uintptr_t MainWindow::native_handle() const { return winId(); }

// The system takes the pointer for a move or a resize, so no release will come.

void MainWindow::start_move() {
  scene_.cancel_press();
  if (windowHandle()) windowHandle()->startSystemMove();
}

void MainWindow::start_resize(Edge edge) {
  constexpr Qt::Edges top = Qt::TopEdge, bottom = Qt::BottomEdge, right = Qt::RightEdge, left = Qt::LeftEdge;
  constexpr Qt::Edges edges[] = {top, bottom, right, left, top | right, top | left, bottom | right, bottom | left};
  scene_.cancel_press();
  if (windowHandle()) windowHandle()->startSystemResize(edges[static_cast<int>(edge)]);
}

bool MainWindow::system_is_dark() const {
  // This version of Qt has no colour-scheme query, and its palette does not follow Windows.
  if (QGuiApplication::platformName() != "windows")
    return QGuiApplication::palette().window().color().lightness() < 128;
  const QSettings personal(R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize)",
                           QSettings::NativeFormat);
  return personal.value("AppsUseLightTheme", 1).toInt() == 0;
}

void MainWindow::make_tray(const Tray& tray) {
  const auto running = [this](Action action) { return [this, action] { action(), turn(); }; };
  auto* menu = new QMenu(this);
  for (const auto& item : tray.items) {
    if (item.action)
      menu->addAction(to_qt(item.label), this, running(item.action));
    else
      menu->addSeparator();
  }
  tray_ = new QSystemTrayIcon(QPixmap::fromImage(decode_picture(tray.icon.bytes())), this);
  tray_->setToolTip(to_qt(tray.tooltip));
  tray_->setContextMenu(menu);
  connect(tray_, &QSystemTrayIcon::activated, this, [open = running(tray.items.front().action)](auto reason) {
    if (reason == QSystemTrayIcon::Trigger) open();
  });
  tray_->show();
}

void MainWindow::use_language(const std::string& language) {
  if (language == language_) return;
  language_ = language;
  if (toolkit_texts_) QCoreApplication::removeTranslator(toolkit_texts_.get());
  toolkit_texts_.reset();
  const QLocale locale(language.empty() ? QString("en_US") : QString::fromStdString(language).replace('-', '_'));
  // What Qt words by the default locale rather than by its translations, such as the kinds of files.
  QLocale::setDefault(locale);
  // Qt's own texts are written in English.
  if (language.empty() || language == "en") return;
  // Beside the program, as the Windows folder ships them, else where the system's Qt keeps them.
  for (const QString& folder : {QDir(QCoreApplication::applicationDirPath()).filePath("translations"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
    auto texts = std::make_unique<QTranslator>();
    if (!texts->load(locale, "qtbase", "_", folder)) continue;
    QCoreApplication::installTranslator(texts.get());
    toolkit_texts_ = std::move(texts);
    return;
  }
}

}  // namespace zr_gui::qt
