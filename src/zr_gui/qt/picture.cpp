#include "zr_gui/qt/picture.h"

#include <algorithm>
#include <optional>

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

std::uint32_t byte_at(std::string_view bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

/// The four bytes from there, as PNG writes a number: the most significant first.
std::uint32_t number_at(std::string_view bytes, std::size_t at) {
  return byte_at(bytes, at) << 24 | byte_at(bytes, at + 1) << 16 | byte_at(bytes, at + 2) << 8 | byte_at(bytes, at + 3);
}

/// Whether each chunk of a PNG, up to its end, holds no more than the format allows and than follows it in the file.
/// The decoder asks for the memory that a text chunk claims before it reads a byte of it, so a file of a few hundred
/// bytes could have gigabytes committed on Windows, only to be found short.
bool png_chunks_fit(std::string_view bytes) {
  constexpr std::uint32_t most_chunk_bytes = 0x7fffffff;
  // Each chunk is its length, its type, its data and a check of four bytes. A chunk's start cut off at the file's end
  // claims nothing, and the decoder finds it short.
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const std::uint32_t length = number_at(bytes, at);
    if (length > most_chunk_bytes || length + std::size_t{12} > bytes.size() - at) return false;
    // What follows the end is not read.
    if (bytes.substr(at + 4, 4) == "IEND") break;
    at += length + std::size_t{12};
  }
  return true;
}

/// The check that closes a PNG's chunk: the CRC-32 of zlib, over the chunk's type and data, which run from `from` to
/// `to`.
std::uint32_t chunk_check(std::string_view bytes, std::size_t from, std::size_t to) {
  std::uint32_t check = 0xffffffff;
  for (std::size_t at = from; at < to; ++at) {
    check ^= byte_at(bytes, at);
    for (int bit = 0; bit < 8; ++bit) check = check & 1 ? check >> 1 ^ 0xedb88320 : check >> 1;
  }
  return ~check;
}

/// A sound PNG's size, from its header, without a reader: the first reader that is made looks for Qt's picture plugins,
/// which took a millisecond of the start for the window's own icon. Sound is what the reader takes without a question:
/// a whole header first, within its rules and limits, then up to the first data chunks of letters that fit the file
/// and the reader's limit, a whole palette where the colours need one and none that the reader must understand
/// besides. Any other file is left to the reader, which may still take it.
std::optional<QSize> sound_png_size(std::string_view bytes) {
  const auto byte = [&](std::size_t at) { return byte_at(bytes, at); };
  const auto number = [&](std::size_t at) { return number_at(bytes, at); };
  // The signature, the header's length and type, its 13 bytes and its check.
  constexpr std::size_t header_end = 8 + 8 + 13 + 4;
  if (bytes.size() < header_end || number(8) != 13 || bytes.substr(12, 4) != "IHDR" ||
      chunk_check(bytes, 12, 29) != number(29))
    return std::nullopt;
  constexpr std::uint32_t longest_side = 1'000'000, longest_chunk = 8'000'000, most_palette_bytes = 3 * 256;
  const std::uint32_t width = number(16), height = number(20), depth = byte(24), colours = byte(25);
  const bool palette = colours == 3, grey = colours == 0 || colours == 4;
  const bool depth_fits = colours == 0 ? depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16
                          : palette    ? depth == 1 || depth == 2 || depth == 4 || depth == 8
                          : colours != 1 && colours != 5 && colours <= 6 ? depth == 8 || depth == 16
                                                                         : false;
  if (width == 0 || height == 0 || width > longest_side || height > longest_side || !depth_fits || byte(26) != 0 ||
      byte(27) != 0 || byte(28) > 1)
    return std::nullopt;
  const auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  bool has_palette = false;
  for (std::size_t at = header_end; at + 12 <= bytes.size();) {
    const std::uint32_t length = number(at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (length > longest_chunk || length > bytes.size() - at - 12 || !std::ranges::all_of(type, is_letter))
      return std::nullopt;
    if (type == "IDAT") {
      if (palette && !has_palette) return std::nullopt;
      return QSize(static_cast<int>(width), static_cast<int>(height));
    }
    // A lower-case first letter marks a chunk that a reader may pass over.
    const bool critical = (byte(at + 4) & 0x20) == 0;
    if (type == "PLTE") {
      if (grey || has_palette || length == 0 || length % 3 != 0 || length > most_palette_bytes ||
          chunk_check(bytes, at + 4, at + 8 + length) != number(at + 8 + length))
        return std::nullopt;
      has_palette = true;
    } else if (critical) {
      return std::nullopt;
    }
    at += length + std::size_t{12};
  }
  return std::nullopt;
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

void qt::make_first_picture_reader() {
  QBuffer nothing;
  QImageReader reader(&nothing, "png");
  reader.setAutoDetectImageFormat(false);
  (void)reader.canRead();
}

QImage qt::decode_picture(std::string_view bytes) {
  return with_reader(bytes, [](QImageReader& reader) { return reader.read(); });
}

std::optional<Picture> Picture::from_bytes(std::string bytes) {
  // Qt's reader takes no orientation from a PNG.
  const auto sound_png = format_of(bytes) == "png" && png_chunks_fit(bytes) ? sound_png_size(bytes) : std::nullopt;
  const QSize size = sound_png ? *sound_png : with_reader(bytes, [](QImageReader& reader) {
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
