#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace zr_platform {

/// Gives the count of bytes read, 0 once the client has closed, and none when nothing came in time.
using ReadSome = std::function<std::optional<std::size_t>(std::span<char> into, std::chrono::milliseconds patience)>;

/// One client's line, within the channel's limits of time and size.
std::optional<std::string> read_channel_line(const ReadSome& read_some);

}  // namespace zr_platform
