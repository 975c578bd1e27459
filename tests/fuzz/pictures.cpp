// Bytes from the server or a kept file, read as a picture: its header, its decoding, its renditions made again and its
// sprites as the screens paint them, covering a wide box, contained in a narrow one and tinted.
#include <cstdint>
#include <string>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>

#include "zr_gui/picture.h"
#include "zr_gui/qt/picture.h"
#include "zr_gui/qt/sprites.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  (void)zr_gui::qt::decode_picture(bytes);
  (void)zr_gui::reencode_picture(bytes, {.longest_side = 96});
  const auto picture = zr_gui::Picture::from_bytes(bytes);
  if (!picture) return 0;

  zr_gui::qt::Sprites sprites;
  QImage canvas(320, 240, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&canvas);
  const auto paint = [&] {
    sprites.draw_picture(painter, *picture, {0, 0, 320, 107}, zr_gui::Fit::Cover, 16, {});
    sprites.draw_picture(painter, *picture, {10, 110, 44, 120}, zr_gui::Fit::Contain, {}, QColor(0xf1, 0xf2, 0xf4));
  };
  paint();
  while (sprites.making_pictures()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  paint();
  return 0;
}
