#include "zr_api/transport.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include <curl/curl.h>
#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_platform/proxy.h"

namespace zr_api {
namespace {

namespace text = zr_base::text;
using zr_base::fail;

/// Asked for each request: the settings change as a laptop moves between networks.
std::optional<std::string> proxy_for(const std::string& address) {
  const std::unique_ptr<CURLU, void (*)(CURLU*)> url(curl_url(), curl_url_cleanup);
  if (curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return std::nullopt;
  const auto part = [&](CURLUPart which) {
    char* found = nullptr;
    curl_url_get(url.get(), which, &found, 0);
    std::string copy = found ? found : "";
    curl_free(found);
    return copy;
  };
  return zr_platform::system_proxy(part(CURLUPART_SCHEME), part(CURLUPART_HOST));
}

/// Where a request's waits are timed rather than its whole, an answer that comes slower than this over a wait fails.
/// A poor mobile line brings several times as much.
constexpr int least_bytes_a_second = 1024;

/// What a streamed request reads from the line at a time.
constexpr long most_read_while_paused = 4096;

/// One request on its way. It lives on the stack of the worker that waits for it.
class Transfer : public BodyPieces {
 public:
  Transfer(const HttpRequest& request, const TransportSettings& settings, std::stop_token stop)
      : stop(std::move(stop)),
        read_body_(request.read_body),
        most_body_bytes_(request.most_body_bytes),
        most_wait_(request.time_limit == TimeLimit::EachWait ? std::optional(settings.request_timeout) : std::nullopt) {
    set(CURLOPT_URL, request.url.c_str());
    if (const auto proxy = proxy_for(request.url)) set(CURLOPT_PROXY, proxy->c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, request.url.starts_with("https:") ? "https" : "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, 10L);
    set(CURLOPT_NOSIGNAL, 1L);
    // Otherwise giving up on a name lookup waits for it, and holds up every other request meanwhile.
    set(CURLOPT_QUICK_EXIT, 1L);
    set(CURLOPT_USERAGENT, settings.user_agent.c_str());
    set(CURLOPT_ACCEPT_ENCODING, "");
    // Bounded as it comes, before inflating: a declared length up front, and the bytes received as they arrive.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(most_body_bytes_));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
    set(CURLOPT_XFERINFODATA, this);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connect_timeout.count()));
    set(CURLOPT_TIMEOUT_MS, most_wait_ ? 0L : static_cast<long>(settings.request_timeout.count()));
    // A revocation list that cannot be fetched must not keep a representative on a poor line from working.
    set(CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
    set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(CURLOPT_ERRORBUFFER, reason_);
    set(CURLOPT_WRITEFUNCTION, &Transfer::take_body);
    set(CURLOPT_WRITEDATA, this);
    set(CURLOPT_HEADERFUNCTION, &Transfer::take_header);
    set(CURLOPT_HEADERDATA, this);
    set(CURLOPT_PREREQFUNCTION, &Transfer::before_sending);
    set(CURLOPT_PREREQDATA, this);

    for (const auto& header : request.headers) add_header(header);
    // libcurl drops this header when a redirect changes the host, the port or the scheme.
    if (request.bearer_token) add_header("Authorization: Bearer " + *request.bearer_token);
    if (request.body) {
      add_header("Content-Type: " + request.content_type);
      add_header("Expect:");
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
      set(CURLOPT_POSTFIELDS, request.body->data());
    }
    set(CURLOPT_HTTPHEADER, headers_);
  }

  /// The body goes to `next` rather than into the response. `multi` is woken when the connection may go on.
  void stream(CURLM* multi) {
    multi_ = multi;
    // While the reader is behind, libcurl keeps all that one read of the line inflates to: a piece of a compressed
    // flood became 16 MB for each request paused, beside what waits for the reader.
    set(CURLOPT_BUFFERSIZE, most_read_while_paused);
  }

  std::string next() override {
    std::unique_lock lock(pieces_mutex_);
    arrived_.wait(lock, [&] { return !pieces_.empty() || is_finished_; });
    if (pieces_.empty()) return {};
    auto piece = std::move(pieces_.front());
    pieces_.pop_front();
    queued_ -= piece.size();
    if (is_paused_ && queued_ <= most_queued / 2) {
      is_paused_ = false;
      resume_wanted = true;
      curl_multi_wakeup(multi_);
    }
    return piece;
  }

  /// Told by the thread of the connections.
  void end_pieces() {
    const std::lock_guard lock(pieces_mutex_);
    is_finished_ = true;
    arrived_.notify_all();
  }

  bool is_finished() {
    const std::lock_guard lock(pieces_mutex_);
    return is_finished_;
  }

  ~Transfer() override {
    curl_easy_cleanup(handle);
    curl_slist_free_all(headers_);
  }

  template <class Value>
  void set(CURLoption option, Value value) {
    curl_easy_setopt(handle, option, value);
  }

  zr_base::Result<HttpResponse, TransportError> outcome(CURLcode code) {
    if ((code == CURLE_OK && has_head()) || is_settled_by_head()) return std::move(response_);

    if (is_stalled_) {
      return fail(
          TransportError{.text = fmt::format("the answer came at less than {} bytes a second for {:.1f} s",
                                             least_bytes_a_second, std::chrono::duration<double>(*most_wait_).count()),
                         .passing = true,
                         .status = response_.status});
    }
    // Not a fact about this answer, which may be short: it is one not read, as one that breaks off is, and is asked
    // again once the others are done.
    if (is_crowded_) {
      return fail(TransportError{.text = "the answer found no room beside the others being read",
                                 .passing = true,
                                 .status = response_.status,
                                 .crowded = true});
    }
    if (is_too_large_ || code == CURLE_FILESIZE_EXCEEDED) {
      return fail(TransportError{.text = fmt::format("the answer is longer than {} MB", most_body_bytes_ >> 20),
                                 .status = response_.status,
                                 .too_large = true});
    }
    const bool is_ours = code == CURLE_URL_MALFORMAT || code == CURLE_TOO_MANY_REDIRECTS;
    // An answer that breaks off after its head leaves unknown whether the server acted, as a time-out does.
    const bool abandoned = has_head() && code == CURLE_ABORTED_BY_CALLBACK;
    return fail(TransportError{failure_text(code), !is_ours && !abandoned, response_.status});
  }

  /// Whether its waits are timed, rather than the whole of it.
  bool times_waits() const { return most_wait_.has_value(); }

  /// Whether less of the answer came over the last wait that it may take than the least rate gives, the head and its
  /// wait included: a body that trickles for ever stalls too. A wait that its reader held back does not count. On the
  /// thread of the connections, which looks often enough while such a request runs.
  bool has_stalled() {
    if (!most_wait_) return false;
    const auto now = std::chrono::steady_clock::now();
    bool is_held = false;
    {
      const std::lock_guard lock(pieces_mutex_);
      is_held = is_paused_;
    }
    if (!is_held && now - wait_began_ < *most_wait_) return false;
    const auto least =
        static_cast<std::uint64_t>(least_bytes_a_second * std::chrono::duration<double>(*most_wait_).count());
    if (!is_held && came_in_wait_ < least) return is_stalled_ = true;
    wait_began_ = now;
    came_in_wait_ = 0;
    return false;
  }

  bool is_settled_by_head() const {
    const bool is_redirect = response_.status / 100 == 3 && response_.headers.contains("location");
    const bool reads_body = read_body_ == ReadBody::Always || (read_body_ == ReadBody::OnSuccess && response_.ok());
    return has_head() && !is_redirect && !reads_body;
  }

  CURL* const handle = curl_easy_init();
  const std::stop_token stop;
  std::promise<CURLcode> done;
  bool has_bad_header = false;

 private:
  /// An interim head (1xx) does not count.
  bool has_head() const { return response_.status != 0; }

  const char* failure_text(CURLcode code) const {
    if (code == CURLE_OK || is_resent_) return "the connection closed before the answer";
    return *reason_ ? reason_ : curl_easy_strerror(code);
  }

  void add_header(const std::string& header) {
    has_bad_header |= std::ranges::any_of(header, [](unsigned char c) { return c < ' ' || c == 0x7f; });
    headers_ = curl_slist_append(headers_, header.c_str());
  }

  /// libcurl would send a request again when a pooled connection closes without an answer, though the server may have
  /// acted on it. Only a redirect leads to a second sending.
  static int before_sending(Transfer* self, char*, char*, int, int) {
    self->is_resent_ = std::exchange(self->is_sent_, true) && !self->has_head();
    self->response_ = {};
    return self->is_resent_ ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
  }

  /// What libcurl hands over is already inflated, so this bounds what a small compressed answer can become.
  static std::size_t take_body(char* bytes, std::size_t, std::size_t count, Transfer* self) {
    self->came_in_wait_ += count;
    if (self->taken_ + count > self->most_body_bytes_) return self->is_too_large_ = true, 0;
    if (!self->multi_) {
      self->taken_ += count;
      auto& body = self->response_.body;
      if (body.size() + count > body.capacity() && !self->grow_body(body.size() + count))
        return self->is_crowded_ = true, 0;
      body.append(bytes, count);
      return count;
    }
    const std::lock_guard lock(self->pieces_mutex_);
    // libcurl keeps the piece and hands it over again once the connection goes on.
    if (self->queued_ >= most_queued) return self->is_paused_ = true, CURL_WRITEFUNC_PAUSE;
    self->taken_ += count;
    self->queued_ += count;
    self->pieces_.emplace_back(bytes, count);
    self->arrived_.notify_all();
    return count;
  }

  /// Doubled, but never beyond the bound, and straight to it where doubling would pass half of it: the last growth then
  /// copies at most half the bound beside it. A string's own growth doubles what it held, whatever is reserved, and
  /// took an answer refused at 32 MB to 64 MB resident.
  /// An answer's body is claimed from what all answers share; an installer, longer than any answer, is not.
  bool grow_body(std::uint64_t needed) {
    auto& body = response_.body;
    auto wanted = std::max<std::uint64_t>(needed, 2 * body.capacity());
    if (wanted > most_body_bytes_ / 2) wanted = most_body_bytes_;
    if (most_body_bytes_ <= most_answer_bytes) {
      if (!response_.claim) response_.claim = std::make_shared<zr_base::MemoryClaim>();
      // The old body is copied into the new one: both are held while it grows.
      if (!response_.claim->hold(body.capacity() + wanted)) return false;
    }
    std::string grown;
    grown.reserve(wanted);
    grown.append(body);
    body = std::move(grown);
    if (response_.claim) response_.claim->hold(wanted);
    return true;
  }

  static int on_progress(Transfer* self, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    if (static_cast<std::uint64_t>(received) <= self->most_body_bytes_) return 0;
    self->is_too_large_ = true;
    return 1;
  }

  static std::size_t take_header(char* bytes, std::size_t, std::size_t count, Transfer* self) {
    self->came_in_wait_ += count;
    const std::string_view line = text::trim({bytes, count});
    if (line.starts_with("HTTP/")) {
      self->response_ = {};
    } else if (line.empty()) {
      long status = 0;
      curl_easy_getinfo(self->handle, CURLINFO_RESPONSE_CODE, &status);
      if (status >= 200) self->response_.status = static_cast<int>(status);
    } else if (const auto colon = line.find(':'); colon != line.npos) {
      self->response_.headers.emplace(text::ascii_lower(line.substr(0, colon)), text::trim(line.substr(colon + 1)));
    }
    return count;
  }

  const ReadBody read_body_;
  const std::uint64_t most_body_bytes_;
  std::uint64_t taken_ = 0;
  bool is_too_large_ = false;
  /// The body could not grow within what all answers share.
  bool is_crowded_ = false;
  /// How long the answer may keep it waiting, where the whole has no bound, and what came of it since that wait began.
  const std::optional<std::chrono::milliseconds> most_wait_;
  std::chrono::steady_clock::time_point wait_began_ = std::chrono::steady_clock::now();
  std::uint64_t came_in_wait_ = 0;
  bool is_stalled_ = false;

  /// What arrived and is not yet read, when the body goes to `next`: up to four of a pull's requests wait beside the
  /// answers that the screens read.
  static constexpr std::size_t most_queued = 1 << 20;
  CURLM* multi_ = nullptr;
  std::mutex pieces_mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> pieces_;
  std::size_t queued_ = 0;
  bool is_paused_ = false;
  bool is_finished_ = false;

 public:
  std::atomic<bool> resume_wanted = false;
  std::atomic<bool> abandoned = false;
  curl_slist* headers_ = nullptr;
  char reason_[CURL_ERROR_SIZE] = "";
  HttpResponse response_;
  bool is_sent_ = false;
  bool is_resent_ = false;
};

}  // namespace

struct Transport::Pool {
  TransportSettings settings;
  /// libcurl is started, and the pool made, on the thread of the connections once the first request comes: the window
  /// does not wait for either, nor share the processor with them.
  std::once_flag starting;
  std::shared_future<zr_base::Result<>> started;
  std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi{nullptr, curl_multi_cleanup};
  std::mutex mutex;
  std::vector<Transfer*> waiting;
  std::vector<Transfer*> running;
  std::jthread thread;

  zr_base::Result<> start() {
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK) return fail(std::string(curl_easy_strerror(initialised)));
    multi.reset(curl_multi_init());
    if (!multi) return fail("the connection pool does not start");
    return {};
  }

  void start_once() {
    std::call_once(starting, [this] {
      std::promise<zr_base::Result<>> ready;
      started = ready.get_future().share();
      thread = std::jthread([this, ready = std::move(ready)](std::stop_token closing) mutable {
        auto made = start();
        const bool ran = made.has_value();
        ready.set_value(std::move(made));
        if (ran) run(closing);
      });
    });
  }

  void wake() const { curl_multi_wakeup(multi.get()); }

  void finish(Transfer* transfer, CURLcode code) {
    curl_multi_remove_handle(multi.get(), transfer->handle);
    std::erase(running, transfer);
    transfer->end_pieces();
    // Moved out first: the worker destroys the transfer as soon as it is told.
    std::promise(std::move(transfer->done)).set_value(code);
  }

  void admit() {
    const std::lock_guard lock(mutex);
    for (Transfer* transfer : std::exchange(waiting, {})) {
      running.push_back(transfer);
      if (curl_multi_add_handle(multi.get(), transfer->handle) != CURLM_OK) finish(transfer, CURLE_FAILED_INIT);
    }
  }

  /// Lets a streamed request go once its reader returns, whether or not its answer was whole.
  void abandon(Transfer& transfer) const {
    if (transfer.is_finished()) return;
    transfer.abandoned = true;
    wake();
  }

  /// Hands the request to the thread of the connections and waits for its end. With `read`, the body goes to it on
  /// this thread as it arrives, and the request ends when `read` returns.
  zr_base::Result<HttpResponse, TransportError> carry(const HttpRequest& request,
                                                      const std::function<void(BodyPieces&)>* read,
                                                      std::stop_token stop) {
    start_once();
    if (const auto& ready = started.get(); !ready) return fail(TransportError{ready.error()});
    Transfer transfer(request, settings, stop);
    if (!transfer.handle || transfer.has_bad_header) return fail(TransportError{"the request cannot be built"});
    if (read) transfer.stream(multi.get());

    auto done = transfer.done.get_future();
    std::unique_lock lock(mutex);
    waiting.push_back(&transfer);
    lock.unlock();
    wake();
    const std::stop_callback aborted(stop, [this] { wake(); });
    if (read) {
      try {
        (*read)(transfer);
      } catch (...) {
        // The thread of the connections holds the transfer until it has finished it: only then may the stack unwind.
        abandon(transfer);
        done.wait();
        throw;
      }
      abandon(transfer);
    }
    return transfer.outcome(done.get());
  }

  void run(std::stop_token closing) {
    constexpr int idle_wait_ms = 3'600'000;
    // How often a request whose waits are timed is looked at.
    constexpr int timed_wait_ms = 100;
    const std::stop_callback woken(closing, [this] { wake(); });
    while (!closing.stop_requested()) {
      admit();
      for (Transfer* transfer : std::vector(running))
        if (transfer->stop.stop_requested() || transfer->abandoned || transfer->has_stalled())
          finish(transfer, CURLE_ABORTED_BY_CALLBACK);
      for (Transfer* transfer : running)
        if (transfer->resume_wanted.exchange(false)) curl_easy_pause(transfer->handle, CURLPAUSE_CONT);
      int count = 0;
      curl_multi_perform(multi.get(), &count);
      while (const CURLMsg* message = curl_multi_info_read(multi.get(), &count))
        finish(*std::ranges::find(running, message->easy_handle, &Transfer::handle), message->data.result);
      // Only now, so that a short body that came with its head has left the connection fit for reuse.
      for (Transfer* transfer : std::vector(running))
        if (transfer->is_settled_by_head()) finish(transfer, CURLE_OK);
      const bool timed = std::ranges::any_of(running, &Transfer::times_waits);
      curl_multi_poll(multi.get(), nullptr, 0, timed ? timed_wait_ms : idle_wait_ms, nullptr);
    }
  }
};

Transport::Transport(std::unique_ptr<Pool> pool) : pool_(std::move(pool)) {}
Transport::~Transport() = default;

zr_base::Result<std::shared_ptr<Transport>> Transport::create(TransportSettings settings) {
  return std::shared_ptr<Transport>(new Transport(std::unique_ptr<Pool>(new Pool{std::move(settings)})));
}

zr_base::Result<HttpResponse, TransportError> Transport::send(const HttpRequest& request, std::stop_token stop) {
  return pool_->carry(request, nullptr, stop);
}

zr_base::Result<HttpResponse, TransportError> Transport::send_streamed(const HttpRequest& request,
                                                                       const std::function<void(BodyPieces&)>& read,
                                                                       std::stop_token stop) {
  return pool_->carry(request, &read, stop);
}

}  // namespace zr_api
