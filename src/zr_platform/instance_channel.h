#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "zr_base/result.h"

/// A named channel between the processes of one user on this machine. A connection carries one line.
namespace zr_platform {

/// A client that is slower or wordier than this is dropped, so that it cannot hold up the next.
inline constexpr std::chrono::milliseconds channel_patience{1000};
inline constexpr std::size_t channel_line_limit = 8192;

/// True when a listener of the same user was given all the bytes. Never waits for a busy channel.
bool send_to_channel(const std::string& name, std::string_view bytes);

struct ListenFailure {
  /// Another process holds the name. Otherwise the channel broke after it was opened.
  bool taken = false;
  std::string reason;
};

/// Blocks until it is told to stop, giving each client's first line, without its line feed, to `on_line`.
zr_base::Result<void, ListenFailure> listen_on_channel(const std::string& name, std::stop_token stop,
                                                       const std::function<void(std::string)>& on_line);

}  // namespace zr_platform
