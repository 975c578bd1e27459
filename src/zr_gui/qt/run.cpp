#include <QApplication>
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
  const qt::MainWindow window(settings, make_program, engine::Loop::Clock::Real);
  QApplication::exec();
  return {};
}

bool tray_available() { return QSystemTrayIcon::isSystemTrayAvailable(); }

}  // namespace zr_gui
