/*
 * Collects a client's line from repeated reads under one deadline for the whole line, so that a
 * client sending a byte at a time gains no more time than another.
 */
#include "zr_platform/channel_line.h"

#include "zr_platform/instance_channel.h"

namespace zr_platform {

std::optional<std::string> read_channel_line(const ReadSome& read_some) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + channel_patience;
  std::string buffer(channel_line_limit, '\0');
  for (std::size_t size = 0; size < buffer.size();) {
    const auto left = ceil<milliseconds>(deadline - steady_clock::now());
    const auto count = read_some(std::span(buffer).subspan(size), std::max(left, 0ms));
    if (!count) return std::nullopt;
    size += *count;
    // A client that closes after "ab" without a line feed still gives "ab"; a full buffer without
    // one gives none.
    if (const auto end = buffer.find('\n'); end != buffer.npos || *count == 0)
      return buffer.substr(0, std::min(end, size));
  }
  return std::nullopt;
}

}  // namespace zr_platform
