// The line that another start of the program writes into the instance channel, in pieces of the size that the first
// byte gives. A message read must be written as a line that reads back as the same message.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "zr_desktop/instance.h"
#include "zr_platform/channel_line.h"

namespace {

std::optional<std::string> line_of(std::string_view stream, std::size_t piece) {
  return zr_platform::read_channel_line(
      [&](std::span<char> into, std::chrono::milliseconds) -> std::optional<std::size_t> {
        const auto count = std::min({piece, into.size(), stream.size()});
        std::memcpy(into.data(), stream.data(), count);
        stream.remove_prefix(count);
        return count;
      });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = data[0] + 1;
  const auto line = line_of(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), piece);
  if (!line) return 0;
  if (line->find('\n') != line->npos) std::abort();
  const auto message = zr_desktop::instance::parse_message(*line);
  if (!message) return 0;

  const auto written = message->invite_token ? "invite " + *message->invite_token + "\n" : std::string("show\n");
  const auto read_back = line_of(written, piece);
  if (!read_back || zr_desktop::instance::parse_message(*read_back) != message) std::abort();
  return 0;
}
