/*
 * Builds small PNGs byte by byte, sound ones and ones with a single thing wrong, and checks that
 * Picture gives each the size that Qt's own reader gives it, or refuses it where Qt does. A header
 * goes through header_chunk into a whole file, and the same bytes are then handed to both readers.
 * Their answers are optional sizes, so a refusal by both counts as agreement, and the cases need
 * no expected values of their own.
 */
#include <QBuffer>
#include <QImageReader>

#include <gmock/gmock.h>

#include "support/pictures.h"
#include "support/stage.h"
#include "zr_gui/gui.h"
#include "zr_gui/picture.h"

namespace zr_gui {
namespace {

/// What Qt's reader makes of a PNG's size, or none where it refuses the file.
std::optional<Size> read_by_qt(const std::string& bytes) {
  // The buffer only points at these bytes and the reader at the buffer, so they are declared in
  // this order and outlive what reads them.
  QByteArray data = QByteArray::fromStdString(bytes);
  QBuffer buffer(&data);
  QImageReader reader(&buffer, "png");
  // Without this the reader could try other formats on bytes that are refused as a PNG.
  reader.setAutoDetectImageFormat(false);
  const QSize size = reader.size();
  // Empty covers both the invalid size of a refused file and a side of zero.
  if (size.isEmpty()) return std::nullopt;
  return Size{static_cast<float>(size.width()), static_cast<float>(size.height())};
}

std::optional<Size> read_by_us(const std::string& bytes) {
  const auto picture = Picture::from_bytes(bytes);
  return picture ? std::optional(picture->size()) : std::nullopt;
}

// The defaults make a valid header, so a case names only the fields in which it differs.
struct Header {
  std::uint32_t width = 5, height = 7;
  int depth = 8, colours = 2, compression = 0, filter = 0, interlace = 0;
};

std::string header_chunk(const Header& header) {
  std::string data;
  // PNG stores each side in four bytes, the highest first: 300 becomes 00 00 01 2c.
  for (const std::uint32_t side : {header.width, header.height})
    for (int shift = 24; shift >= 0; shift -= 8) data += static_cast<char>(side >> shift & 0xff);
  for (const int field : {header.depth, header.colours, header.compression, header.filter, header.interlace})
    data += static_cast<char>(field);
  return zr_test::png_chunk("IHDR", data);
}

TEST(Pictures, APngsSizeIsWhatQtsReaderMakesOfIt) {
  // Qt looks for its picture readers beside the program only once there is an application.
  zr_test::Stage::Script script;
  script.view = [](auto&) { return text("shown"); };
  const testing::Driver ui(zr_test::small_window, zr_test::Stage::playing(script));
  // The text holds a zero byte after its keyword, so its length of 17 is given: a plain literal
  // would end at "Comment".
  const std::string signature = "\x89PNG\r\n\x1a\n", palette = zr_test::png_chunk("PLTE", std::string(6, '\x40')),
                    text = zr_test::png_chunk("tEXt", std::string_view("Comment\0a picture", 17)),
                    data = zr_test::png_chunk("IDAT", "\x78\x9c\x03\x00\x00\x00\x00\x01"),
                    end = zr_test::png_chunk("IEND", "");
  const auto png = [&](const Header& header, const std::string& before_data = "") {
    return signature + header_chunk(header) + before_data + data + end;
  };
  // A chunk ends with its checksum, so flipping the last bit spoils the check and leaves the name
  // and data as they were.
  const auto broken = [](std::string chunk) {
    chunk.back() = static_cast<char>(chunk.back() ^ 1);
    return chunk;
  };
  // Put together by hand, since png always writes a header whose check holds.
  const std::string broken_check = signature + broken(header_chunk({})) + data + end;

  const std::pair<const char*, std::string> cases[] = {
      {"colours of 8 bits", png({})},
      {"a wide one with a text", png({.width = 300, .height = 2}, text)},
      {"interlaced", png({.interlace = 1})},
      {"grey of 2 bits", png({.depth = 2, .colours = 0})},
      {"grey with alpha of 16 bits", png({.depth = 16, .colours = 4})},
      {"a palette of 4 bits", png({.depth = 4, .colours = 3}, palette)},
      {"colours with alpha and a suggested palette", png({.colours = 6}, palette)},
      {"a million pixels wide", png({.width = 1'000'000, .height = 1})},
      {"a pixel wider", png({.width = 1'000'001, .height = 1})},
      {"no height", png({.height = 0})},
      {"a palette of 16 bits", png({.depth = 16, .colours = 3}, palette)},
      {"colours of 4 bits", png({.depth = 4, .colours = 2})},
      {"no such colours", png({.colours = 5})},
      {"another compression", png({.compression = 1})},
      {"another filter", png({.filter = 1})},
      {"no such interlace", png({.interlace = 2})},
      {"a palette missing", png({.depth = 8, .colours = 3})},
      {"a palette for grey", png({.colours = 0}, palette)},
      {"an unknown chunk that must be understood", png({}, zr_test::png_chunk("ZZZZ", "what"))},
      {"a chunk named with a digit", png({}, zr_test::png_chunk("t3Xt", "what"))},
      {"a text longer than the reader takes", png({}, zr_test::png_chunk("tEXt", std::string(8'000'001, 'a')))},
      {"an empty palette", png({.depth = 8, .colours = 3}, zr_test::png_chunk("PLTE", ""))},
      {"a palette of 7 bytes", png({.depth = 8, .colours = 3}, zr_test::png_chunk("PLTE", std::string(7, '\x40')))},
      {"a palette of 257 colours", png({.depth = 8, .colours = 3}, zr_test::png_chunk("PLTE", std::string(771, 'a')))},
      {"a palette whose check is broken", png({.depth = 8, .colours = 3}, broken(palette))},
      {"a header whose check is broken", broken_check},
      {"a text before the header", signature + text + header_chunk({}) + data + end},
      {"no data", signature + header_chunk({}) + end},
      {"cut after its header", signature + header_chunk({})},
  };
  for (const auto& [name, bytes] : cases) EXPECT_EQ(read_by_us(bytes), read_by_qt(bytes)) << name;
  // Pins one size outright, as two readers that refused everything would also agree.
  EXPECT_EQ(read_by_us(png({.width = 300, .height = 2}, text)), (Size{300, 2}));
}

}  // namespace
}  // namespace zr_gui
