#include "zr_gui/qt/picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include "zr_gui/picture.h"
#include "zr_gui/request.h"

namespace zr_gui {
namespace {

template <class Read>
auto with_reader(std::string_view bytes, Read read) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), std::ssize(bytes));
  QBuffer buffer(&data);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  return read(reader);
}

}  // namespace

QImage qt::decode_picture(std::string_view bytes) {
  return with_reader(bytes, [](QImageReader& reader) { return reader.read(); });
}

std::optional<Picture> Picture::from_bytes(std::string bytes) {
  const QSize size = with_reader(bytes, [](QImageReader& reader) {
    return reader.transformation() & QImageIOHandler::TransformationRotate90 ? reader.size().transposed()
                                                                             : reader.size();
  });
  if (size.isEmpty()) return std::nullopt;
  return Picture(
      {static_cast<std::uint64_t>(new_token()), {float(size.width()), float(size.height())}, std::move(bytes)});
}

zr_base::Result<std::string> reencode_picture(std::string_view bytes, const Encoding& encoding) {
  QImage image = qt::decode_picture(bytes);
  if (image.isNull()) return zr_base::fail("the picture does not decode");
  if (const int side = encoding.longest_side; side > 0 && std::max(image.width(), image.height()) > side)
    image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);

  const bool jpeg = encoding.format == Encoding::Format::Jpeg;
  if (jpeg && image.hasAlphaChannel()) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(QColor(encoding.backdrop));
    QPainter(&flat).drawImage(0, 0, image);
    image = flat;
  }
  QBuffer buffer;
  if (!image.save(&buffer, jpeg ? "JPEG" : "PNG", jpeg ? encoding.quality : -1))
    return zr_base::fail("the picture does not encode");
  return buffer.data().toStdString();
}

}  // namespace zr_gui
