// The floor of starting: an empty window of the program's size, which tells of its first frame as the program does.

#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

const auto started_at = std::chrono::steady_clock::now();

class EmptyWindow final : public QWidget {
 public:
  EmptyWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(1280, 820);
  }

 private:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), Qt::white);
    if (std::exchange(painted_, true)) return;
    const auto at =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_at);
    std::printf("{\"mark\":\"first_frame\",\"atMs\":%lld}\n", static_cast<long long>(at.count()));
    std::fflush(stdout);
  }

  bool painted_ = false;
};

}  // namespace

int main(int count, char** arguments) {
  QApplication application(count, arguments);
  EmptyWindow window;
  window.show();
  return QApplication::exec();
}
