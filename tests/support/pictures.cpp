/*
 * Builds picture files in memory byte by byte. The BMP is written with its low bytes first and the
 * PNG chunks with their high bytes first, as each format asks. A chunk's start can be made alone,
 * so a length can be announced without the data to match.
 */
#include "support/pictures.h"

#include <utility>

namespace zr_test {

std::string bitmap(int width, int height, std::uint32_t color) {
  // Each row is padded to a multiple of 4 bytes: a width of 3 has 9 bytes of pixels and takes 12.
  const int row_bytes = (width * 3 + 3) / 4 * 4, data_bytes = row_bytes * height;
  const auto little = [](std::string& bytes, std::uint32_t value, int count) {
    for (int byte = 0; byte < count; ++byte) bytes += static_cast<char>(value >> (8 * byte) & 0xff);
  };
  std::string bytes = "BM";
  little(bytes, 54 + data_bytes, 4);
  little(bytes, 0, 4);
  little(bytes, 54, 4);
  // The information header of 40 bytes, which with the 14 before it puts the pixels at byte 54.
  for (const auto& [value, count] :
       {std::pair{40, 4}, {width, 4}, {height, 4}, {1, 2}, {24, 2}, {0, 4}, {data_bytes, 4}})
    little(bytes, static_cast<std::uint32_t>(value), count);
  bytes.append(16, '\0');
  const std::size_t header = bytes.size();
  bytes.resize(header + data_bytes);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      char* pixel = bytes.data() + header + row * row_bytes + column * 3;
      // The format stores blue first, so the colour's lowest byte leads.
      pixel[0] = static_cast<char>(color & 0xff), pixel[1] = static_cast<char>(color >> 8 & 0xff);
      pixel[2] = static_cast<char>(color >> 16 & 0xff);
    }
  }
  return bytes;
}

namespace {

std::string big_endian(std::uint32_t value) {
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift & 0xff);
  return bytes;
}

}  // namespace

std::string png_chunk_start(std::uint32_t length, std::string_view type) { return big_endian(length).append(type); }

std::string png_chunk(std::string_view type, std::string_view data) {
  std::string chunk = png_chunk_start(static_cast<std::uint32_t>(data.size()), type).append(data);
  // The CRC-32 of zlib, over the type and the data.
  std::uint32_t crc = 0xffffffff;
  for (const char byte : std::string_view(chunk).substr(4)) {
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? crc >> 1 ^ 0xedb88320 : crc >> 1;
  }
  return chunk.append(big_endian(~crc));
}

}  // namespace zr_test
