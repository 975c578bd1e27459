#pragma once

#include <cstdint>
#include <string>

namespace zr_test {

/// An uncompressed 24-bit BMP of one colour, 0xRRGGBB, which every picture reader takes.
std::string bitmap(int width, int height, std::uint32_t color);

}  // namespace zr_test
