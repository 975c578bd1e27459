#include "zr_platform/instance_channel.h"

#include "zr_platform/channel_line.h"
#include "zr_platform/windows/win32.h"

namespace zr_platform {
namespace {

constexpr DWORD pipe_buffer = 65536;

std::wstring pipe_path(const std::string& name) { return LR"(\\.\pipe\)" + widen(name); }

Handle new_event() { return own(CreateEventW(nullptr, TRUE, FALSE, nullptr)); }

Handle new_pipe(const std::wstring& path, SECURITY_ATTRIBUTES& security, DWORD flags = 0) {
  return own(CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | flags,
                              PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                              PIPE_UNLIMITED_INSTANCES, pipe_buffer, pipe_buffer, 0, &security));
}

/// Runs one overlapped operation, and cancels it when time runs out or `stopped` is set. Gives the count of bytes moved
/// or the system's error code.
zr_base::Result<DWORD, DWORD> complete(const Handle& pipe, const Handle& stopped, DWORD timeout_ms,
                                       const std::function<BOOL(OVERLAPPED*)>& begin) {
  const auto done = new_event();
  OVERLAPPED operation{};
  operation.hEvent = done.get();
  if (!begin(&operation)) {
    if (GetLastError() != ERROR_IO_PENDING) return zr_base::fail(GetLastError());
    const HANDLE events[] = {done.get(), stopped.get()};
    if (WaitForMultipleObjects(std::size(events), events, FALSE, timeout_ms) != WAIT_OBJECT_0)
      CancelIoEx(pipe.get(), &operation);
  }
  DWORD count = 0;
  if (!GetOverlappedResult(pipe.get(), &operation, &count, TRUE)) return zr_base::fail(GetLastError());
  return count;
}

bool accept_client(const Handle& pipe, const Handle& stopped) {
  const auto connected =
      complete(pipe, stopped, INFINITE, [&](OVERLAPPED* operation) { return ConnectNamedPipe(pipe.get(), operation); });
  // A client that came before the wait counts, also one that has already written and gone.
  return connected || connected.error() == ERROR_PIPE_CONNECTED || connected.error() == ERROR_NO_DATA;
}

std::optional<std::string> read_line(const Handle& client, const Handle& stopped) {
  return read_channel_line([&](std::span<char> into, std::chrono::milliseconds patience) -> std::optional<std::size_t> {
    const auto count = complete(client, stopped, patience.count(), [&](OVERLAPPED* operation) {
      return ReadFile(client.get(), into.data(), into.size(), nullptr, operation);
    });
    if (!count && count.error() != ERROR_BROKEN_PIPE) return std::nullopt;
    return count.value_or(0);
  });
}

}  // namespace

bool send_to_channel(const std::string& name, std::string_view bytes) {
  const auto pipe = own(CreateFileW(pipe_path(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
  if (!pipe || !owned_by_this_user(pipe.get())) return false;
  // The user has just started this process, so only it may let the listener come to the front.
  if (ULONG listener = 0; GetNamedPipeServerProcessId(pipe.get(), &listener)) AllowSetForegroundWindow(listener);
  const auto written = complete(pipe, new_event(), channel_patience.count(), [&](OVERLAPPED* operation) {
    return WriteFile(pipe.get(), bytes.data(), bytes.size(), nullptr, operation);
  });
  return written && *written == bytes.size();
}

struct ChannelClaim::Parts {
  LocalMemory<void> descriptor;
  SECURITY_ATTRIBUTES security;
  std::wstring path;
  Handle mutex;
  /// The pipe's first instance. A client may open it before it is waited on, and its bytes wait in the pipe.
  Handle waiting;
};

ChannelClaim::ChannelClaim(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
ChannelClaim::ChannelClaim(ChannelClaim&&) noexcept = default;
ChannelClaim& ChannelClaim::operator=(ChannelClaim&&) noexcept = default;
ChannelClaim::~ChannelClaim() = default;

zr_base::Result<ChannelClaim, ListenFailure> claim_channel(const std::string& name) {
  auto descriptor = only_this_user();
  if (!descriptor) return zr_base::fail(ListenFailure{false, descriptor.error()});
  auto parts = std::make_unique<ChannelClaim::Parts>();
  parts->descriptor = std::move(*descriptor);
  parts->security = {sizeof parts->security, parts->descriptor.get(), FALSE};
  parts->path = pipe_path(name);
  const auto mutex_name = LR"(Local\)" + widen(name);

  // Not every system that runs this program refuses a second first instance of a pipe.
  parts->mutex = own(CreateMutexW(&parts->security, FALSE, mutex_name.c_str()));
  if (!parts->mutex || GetLastError() == ERROR_ALREADY_EXISTS) return zr_base::fail(ListenFailure{true, error_text()});
  parts->waiting = new_pipe(parts->path, parts->security, FILE_FLAG_FIRST_PIPE_INSTANCE);
  if (!parts->waiting) return zr_base::fail(ListenFailure{true, error_text()});
  return ChannelClaim(std::move(parts));
}

zr_base::Result<void, ListenFailure> listen_on_channel(ChannelClaim claim, std::stop_token stop,
                                                       const std::function<void(std::string)>& on_line) {
  auto& parts = claim.parts();
  const auto stopped = new_event();
  const std::stop_callback on_stop(stop, [&] { SetEvent(stopped.get()); });
  while (!stop.stop_requested() && accept_client(parts.waiting, stopped)) {
    // Made before the client is read, so that the next start always finds a pipe to open.
    const auto client = std::exchange(parts.waiting, new_pipe(parts.path, parts.security));
    if (!parts.waiting) return zr_base::fail(ListenFailure{false, error_text()});
    if (auto line = read_line(client, stopped)) on_line(std::move(*line));
  }
  return {};
}

zr_base::Result<void, ListenFailure> listen_on_channel(const std::string& name, std::stop_token stop,
                                                       const std::function<void(std::string)>& on_line) {
  return listen_on_channel(ZR_TRY(claim_channel(name)), std::move(stop), on_line);
}

}  // namespace zr_platform
