#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "zr_base/memory_claim.h"
#include "zr_base/result.h"

namespace zr_api {

/// Far above any answer held whole but a download, which names its own bound. What such an answer reads into is
/// bounded apart (`zr_base::most_json_memory`), so that a body of the smallest values takes no more memory than this.
inline constexpr std::uint64_t most_answer_bytes = std::uint64_t{32} << 20;
/// A pull's answer that is read as it arrives goes to disk as it comes, and what it holds in memory has bounds of its
/// own: each record, what is kept around the records, and the records that wait for the keys that name their table,
/// all claimed from what the answers share. This bounds only the disk that one answer may take, far beyond the longest
/// table.
inline constexpr std::uint64_t most_streamed_pull_bytes = std::uint64_t{16} << 30;
/// An installer of the program.
inline constexpr std::uint64_t most_download_bytes = std::uint64_t{512} << 20;

/// When an answer's body is waited for. Otherwise its head alone settles the request.
enum class ReadBody { Always, OnSuccess, Never };

/// What the settings' request time-out bounds.
enum class TimeLimit {
  /// The whole request, from its sending until its body is read.
  Whole,
  /// Each wait: the request fails once its answer, head and body, has come at less than a kilobyte a second for that
  /// long, however long the whole takes. An answer that a slow line brings for longer than any bound of the whole
  /// goes on while it comes.
  EachWait,
};

struct HttpRequest {
  std::string url;
  /// With one it is a POST, else a GET.
  std::optional<std::string> body;
  std::string content_type = "application/json";
  /// Never follows a redirect to another host.
  std::optional<std::string> bearer_token;
  /// "Name: value"
  std::vector<std::string> headers;
  ReadBody read_body = ReadBody::Always;
  /// The most of the answer's body that is taken, as it arrives and once inflated; a longer one fails the request.
  std::uint64_t most_body_bytes = most_answer_bytes;
  TimeLimit time_limit = TimeLimit::Whole;
};

struct HttpResponse {
  int status = 0;
  /// By their names in lower case.
  std::map<std::string, std::string> headers;
  std::string body;
  /// What the body holds of the memory that all answers share, until the last copy of it is gone.
  std::shared_ptr<zr_base::MemoryClaim> claim;

  bool ok() const { return status >= 200 && status < 300; }
};

struct TransportError {
  std::string text;
  /// No answer began, it broke off, or time ran out: what may be over when tried again.
  bool passing = false;
  /// When the answer's head arrived before the failure; else 0.
  int status = 0;
  /// The answer was longer than the request's bound.
  bool too_large = false;
  /// The body found no room in the memory that answers share while others were read: nothing is known of this one.
  bool crowded = false;
};

struct TransportSettings {
  std::string user_agent;
  std::chrono::milliseconds connect_timeout{10'000};
  std::chrono::milliseconds request_timeout{60'000};
};

/// The body of an answer as it arrives, for the worker that waits for it.
class BodyPieces {
 public:
  virtual ~BodyPieces() = default;
  /// The next piece, once it is there; empty once the body is whole or its request failed.
  virtual std::string next() = 0;
};

/// HTTP over libcurl. One thread owns the connections; any number of workers may wait in `send`.
class Transport {
 public:
  static zr_base::Result<std::shared_ptr<Transport>> create(TransportSettings settings);
  ~Transport();

  /// Blocks until the answer is there, whatever its status. Nothing is retried.
  zr_base::Result<HttpResponse, TransportError> send(const HttpRequest& request, std::stop_token stop = {});
  /// As `send`, but the body goes to `read` on this thread as it arrives, and is not kept. The connection waits while
  /// `read` is behind, and the request ends when `read` returns.
  zr_base::Result<HttpResponse, TransportError> send_streamed(const HttpRequest& request,
                                                              const std::function<void(BodyPieces&)>& read,
                                                              std::stop_token stop = {});

  /// Counts the calls that the server answered itself, so that whoever waits for it to come back can tell.
  void note_answered() { answered_.fetch_add(1, std::memory_order_relaxed); }
  std::uint64_t answered() const { return answered_.load(std::memory_order_relaxed); }

 private:
  struct Pool;
  explicit Transport(std::unique_ptr<Pool> pool);
  std::unique_ptr<Pool> pool_;
  std::atomic<std::uint64_t> answered_ = 0;
};

}  // namespace zr_api
