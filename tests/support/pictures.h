#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zr_test {

/// An uncompressed 24-bit BMP of one colour, 0xRRGGBB, which every picture reader takes.
std::string bitmap(int width, int height, std::uint32_t color);

/// A chunk of a PNG, whole: its length, type, data and check.
std::string png_chunk(std::string_view type, std::string_view data);
/// The start of a PNG chunk that says it holds `length` bytes, however many follow it.
std::string png_chunk_start(std::uint32_t length, std::string_view type);

}  // namespace zr_test
