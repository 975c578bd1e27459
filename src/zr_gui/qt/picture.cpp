#include "zr_gui/qt/picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include "zr_gui/picture.h"
#include "zr_gui/request.h"

namespace zr_gui {
namespace {

/// The format that the first bytes plainly name. Told it, Qt takes that one handler; left to guess, it loads every
/// picture plugin there is to ask each, and the first frame waits for them.
QByteArray format_of(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (bytes.starts_with("\x89PNG\r\n\x1a\n"sv)) return "png";
  // As the JPEG reader knows its own: the decoder skips what stands between the start and the first segment.
  if (bytes.starts_with("\xff\xd8"sv)) return "jpeg";
  if (bytes.size() >= 12 && bytes.starts_with("RIFF"sv) && bytes.substr(8, 4) == "WEBP"sv) return "webp";
  if (bytes.starts_with("GIF87a"sv) || bytes.starts_with("GIF89a"sv)) return "gif";
  return {};
}

/// Each scan of a progressive JPEG is decoded over the whole picture again, and only the file bounds how many there
/// are: a few hundred kilobytes of one scan repeated hold a thread for minutes. Encoders write about ten.
constexpr int most_jpeg_scans = 40;

/// How many scans a JPEG holds, counted up to one past the limit, from its markers as the decoder finds them.
int jpeg_scans(std::string_view bytes) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  const auto is_restart = [](unsigned char marker) { return marker >= 0xd0 && marker <= 0xd7; };
  int scans = 0;
  // The decoder skips what lies between segments until the next marker, and so does the count.
  for (std::size_t at = bytes.find('\xff', 2); at != std::string_view::npos && at + 1 < bytes.size();
       at = bytes.find('\xff', at)) {
    const unsigned char marker = byte(at + 1);
    if (marker == 0xd9) break;
    if (marker == 0xff || marker == 0x00 || marker == 0x01 || is_restart(marker)) {
      at += marker == 0xff ? 1 : 2;
      continue;
    }
    if (at + 4 > bytes.size()) break;
    at += 2 + (std::size_t{byte(at + 2)} << 8 | byte(at + 3));
    if (marker != 0xda) continue;
    if (++scans > most_jpeg_scans) break;
    // The coded data runs to the next marker that is neither a stuffed zero nor a restart.
    for (at = bytes.find('\xff', at); at != std::string_view::npos && at + 1 < bytes.size();
         at = bytes.find('\xff', at + 1))
      if (byte(at + 1) != 0x00 && !is_restart(byte(at + 1))) break;
  }
  return scans;
}

template <class Read>
auto with_reader(std::string_view bytes, Read read) {
  const QByteArray format = format_of(bytes);
  // Refused as bytes that are no picture.
  if (format == "jpeg" && jpeg_scans(bytes) > most_jpeg_scans) bytes = {};
  QByteArray data = QByteArray::fromRawData(bytes.data(), std::ssize(bytes));
  QBuffer buffer(&data);
  QImageReader reader(&buffer, format);
  // Else Qt still asks every plugin whether it reads this format better than its own handler.
  reader.setAutoDetectImageFormat(format.isEmpty());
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
