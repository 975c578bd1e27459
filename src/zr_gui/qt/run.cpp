#include <thread>

#include <QApplication>
#include <QFontDatabase>
#include <QSystemTrayIcon>

#include "zr_gui/qt/main_window.h"

namespace zr_gui {

zr_base::Result<> run(const WindowSettings& settings, const MakeProgram& make_program) {
  // Qt is not shown the command line: an invitation link must not be able to pass it options.
  int count = 1;
  char name[] = "application";
  char* arguments[] = {name, nullptr};
  QApplication application(count, arguments);
  if (!QGuiApplication::primaryScreen()) return zr_base::fail("there is no screen");

  qt::prepare_application(settings);
  // The list of installed fonts takes milliseconds to read, and the window is made without it: it is read meanwhile,
  // and the first text waits only for what is left. Qt guards the list, and the thread ends before the application.
  const std::jthread fonts([] { QFontDatabase::families(); });
  const qt::MainWindow window(settings, make_program, engine::Loop::Clock::Real);
  QApplication::exec();
  return {};
}

bool tray_available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

}  // namespace zr_gui
