#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "zr_api/transport.h"
#include "zr_base/json.h"

/// As much of Sentry's protocol as it takes to deliver an event.
namespace zr_desktop::sentry {

struct Dsn {
  /// "https://KEY@host/PROJECT", perhaps with a port and a path before the project.
  static zr_base::Result<Dsn> parse(std::string_view text);

  std::string envelope_url;
  std::string public_key;
};

/// Sends events one by one on a thread of its own. One that is not delivered is dropped.
class Sender {
 public:
  Sender(Dsn dsn, std::shared_ptr<zr_api::Transport> transport);

  /// Never waits.
  void send(const zr_base::Json& event);
  /// Waits at most this long for what is pending.
  void flush(std::chrono::milliseconds patience);

 private:
  void run(std::stop_token stop);

  const Dsn dsn_;
  const std::shared_ptr<zr_api::Transport> transport_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  /// The first stays here while it is being sent.
  std::deque<std::string> envelopes_;
  std::jthread thread_;
};

}  // namespace zr_desktop::sentry
