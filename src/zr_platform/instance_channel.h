#pragma once

#include <chrono>
#include <functional>
#include <memory>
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

/// The name, held by this process from before it listens: a client that comes meanwhile is heard once it does.
class ChannelClaim {
 public:
  struct Parts;
  explicit ChannelClaim(std::unique_ptr<Parts> parts);
  ChannelClaim(ChannelClaim&&) noexcept;
  ChannelClaim& operator=(ChannelClaim&&) noexcept;
  ~ChannelClaim();

  /// False once it was given to a listener.
  explicit operator bool() const { return parts_ != nullptr; }
  Parts& parts() { return *parts_; }

 private:
  std::unique_ptr<Parts> parts_;
};

zr_base::Result<ChannelClaim, ListenFailure> claim_channel(const std::string& name);

/// Blocks until it is told to stop, giving each client's first line, without its line feed, to `on_line`, and then
/// gives the name up: a client that came later would wait in line for nobody.
zr_base::Result<void, ListenFailure> listen_on_channel(ChannelClaim claim, std::stop_token stop,
                                                       const std::function<void(std::string)>& on_line);
/// Claims the name and listens on it.
zr_base::Result<void, ListenFailure> listen_on_channel(const std::string& name, std::stop_token stop,
                                                       const std::function<void(std::string)>& on_line);

}  // namespace zr_platform
