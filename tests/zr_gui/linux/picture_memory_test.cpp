// What reading a picture asks of memory, as the system counts what the process has mapped.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include <gmock/gmock.h>

#include "support/pictures.h"
#include "zr_gui/picture.h"

namespace zr_gui {
namespace {

/// A field of the process's status in bytes, such as what it has mapped now or at most.
std::uint64_t status_bytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field)) return std::stoull(line.substr(field.size())) * 1024;
  return 0;
}

// A system that gives every page it promises at once, as Windows does, would hand over the whole claim.
TEST(PictureMemory, APngCutShortAfterAChunkThatClaimsGigabytesIsRefusedWithoutAskingForThem) {
  std::string png = reencode_picture(zr_test::bitmap(1, 40, 0xff0000), {.format = Encoding::Format::Png}).value();
  png.insert(33, zr_test::png_chunk("tEXt", std::string_view("Comment\0a red column", 21)));
  png.resize(png.find("IDAT") - 4);
  png += zr_test::png_chunk_start(0x626d7025, "tEXt") + "Title" + std::string(1, '\0') + "a title";

  const std::uint64_t mapped = status_bytes("VmSize:"), peak = status_bytes("VmPeak:");
  ASSERT_GT(mapped, 0u);
  EXPECT_FALSE(Picture::from_bytes(png));
  EXPECT_FALSE(reencode_picture(png, {.format = Encoding::Format::Png}));
  // The most the process has mapped rises above what it had and what it mapped before only for a large claim.
  EXPECT_LE(status_bytes("VmPeak:"), std::max(peak, mapped + (std::uint64_t{256} << 20)));
}

}  // namespace
}  // namespace zr_gui
