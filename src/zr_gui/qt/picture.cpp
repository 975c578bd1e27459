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

/// Whether each chunk of a PNG, up to its end, holds no more than the format allows and than follows it in the file.
/// The decoder asks for the memory that a text chunk claims before it reads a byte of it, so a file of a few hundred
/// bytes could have gigabytes committed on Windows, only to be found short.
bool png_chunks_fit(std::string_view bytes) {
  const auto byte = [&](std::size_t at) { return std::uint32_t{static_cast<unsigned char>(bytes[at])}; };
  constexpr std::uint32_t most_chunk_bytes = 0x7fffffff;
  // Each chunk is its length, its type, its data and a check of four bytes. A chunk's start cut off at the file's end
  // claims nothing, and the decoder finds it short.
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const std::uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    if (length > most_chunk_bytes || length + std::size_t{12} > bytes.size() - at) return false;
    // What follows the end is not read.
    if (bytes.substr(at + 4, 4) == "IEND") break;
    at += length + std::size_t{12};
  }
  return true;
}

template <class Read>
auto with_reader(std::string_view bytes, Read read) {
  const QByteArray format = format_of(bytes);
  // Refused as bytes that are no picture.
  if (format == "jpeg" && jpeg_scans(bytes) > most_jpeg_scans) bytes = {};
  if (format == "png" && !png_chunks_fit(bytes)) bytes = {};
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
