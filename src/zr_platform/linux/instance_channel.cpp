/*
 * Passes text between processes of one user over a Unix stream socket. A sender connects, checks
 * whose process listens and sends its bytes in one go. The listener first claims the name, then
 * takes clients one at a time, checks each one's user and hands its line to the callback. Claiming
 * is a step of its own, so clients can queue before the loop runs. A stop request arrives through
 * an eventfd polled beside the sockets.
 */
#include "zr_platform/instance_channel.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <fmt/format.h>

#include "zr_platform/channel_line.h"
#include "zr_platform/linux/posix.h"

namespace zr_platform {
namespace {

constexpr int waiting_clients = 16;

/// In the abstract namespace, where a name goes with its process and a crash leaves nothing behind.
struct Address {
  explicit Address(const std::string& name) {
    // The first byte stays zero, which makes the name abstract. User 1000 and name app give
    // 1000/app after it, cut if it would overrun sun_path. The zeros behind it belong to the name
    // too, so bind and connect must pass the same size.
    fmt::format_to_n(socket.sun_path + 1, sizeof socket.sun_path - 1, "{}/{}", geteuid(), name);
  }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&socket); }

  sockaddr_un socket{AF_UNIX, {}};
};

Descriptor new_socket() { return Descriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)); }

bool peer_is_this_user(const Descriptor& connection) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(connection.get(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

/// A negative time-out waits for ever.
bool becomes_readable(const Descriptor& source, const Descriptor& stopped, int timeout_ms) {
  pollfd watched[] = {{source.get(), POLLIN, 0}, {stopped.get(), POLLIN, 0}};
  // A stop outranks data: with both ready the answer is false.
  return TEMP_FAILURE_RETRY(poll(watched, std::size(watched), timeout_ms)) > 0 && !watched[1].revents;
}

std::optional<std::string> read_line(const Descriptor& client, const Descriptor& stopped) {
  return read_channel_line([&](std::span<char> into, std::chrono::milliseconds patience) -> std::optional<std::size_t> {
    if (!becomes_readable(client, stopped, static_cast<int>(patience.count()))) return std::nullopt;
    const auto count = read(client.get(), into.data(), into.size());
    if (count < 0) return std::nullopt;
    // Zero, the end of the stream, is passed on as a count and not as a failure.
    return count;
  });
}

}  // namespace

bool send_to_channel(const std::string& name, std::string_view bytes) {
  const auto connection = new_socket();
  // The socket does not block, so a full queue or a short send gives false at once. MSG_NOSIGNAL
  // turns a vanished listener into an error instead of a SIGPIPE.
  return connect(connection.get(), Address(name).get(), sizeof(sockaddr_un)) == 0 && peer_is_this_user(connection) &&
         send(connection.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == std::ssize(bytes);
}

struct ChannelClaim::Parts {
  Descriptor listener;
};

ChannelClaim::ChannelClaim(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
ChannelClaim::ChannelClaim(ChannelClaim&&) noexcept = default;
ChannelClaim& ChannelClaim::operator=(ChannelClaim&&) noexcept = default;
ChannelClaim::~ChannelClaim() = default;

zr_base::Result<ChannelClaim, ListenFailure> claim_channel(const std::string& name) {
  auto listener = new_socket();
  // Once it listens, the system keeps the clients that come in line until they are accepted.
  if (bind(listener.get(), Address(name).get(), sizeof(sockaddr_un)) != 0 ||
      listen(listener.get(), waiting_clients) != 0)
    return zr_base::fail(ListenFailure{true, error_text()});
  return ChannelClaim(std::make_unique<ChannelClaim::Parts>(ChannelClaim::Parts{std::move(listener)}));
}

zr_base::Result<void, ListenFailure> listen_on_channel(ChannelClaim claim, std::stop_token stop,
                                                       const std::function<void(std::string)>& on_line) {
  const Descriptor& listener = claim.parts().listener;
  const Descriptor stopped(eventfd(0, EFD_CLOEXEC));
  // Runs at once if the stop was already requested. Nothing reads the eventfd, so one write ends
  // every later poll, also those inside read_line. Declared after the descriptor, the callback is
  // gone before that closes.
  const std::stop_callback on_stop(stop, [&] { eventfd_write(stopped.get(), 1); });
  while (becomes_readable(listener, stopped, -1)) {
    const Descriptor client(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client) return zr_base::fail(ListenFailure{false, error_text()});
    if (!peer_is_this_user(client)) continue;
    if (auto line = read_line(client, stopped)) on_line(std::move(*line));
  }
  return {};
}

zr_base::Result<void, ListenFailure> listen_on_channel(const std::string& name, std::stop_token stop,
                                                       const std::function<void(std::string)>& on_line) {
  return listen_on_channel(ZR_TRY(claim_channel(name)), std::move(stop), on_line);
}

}  // namespace zr_platform
