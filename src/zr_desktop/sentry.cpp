#include "zr_desktop/sentry.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_api/url.h"
#include "zr_base/text.h"

namespace zr_desktop::sentry {
namespace {

using zr_base::fail;

constexpr std::size_t most_pending = 30;
constexpr int too_many_requests = 429;
constexpr std::int64_t usual_pause_seconds = 60;
constexpr std::int64_t longest_pause_seconds = 86'400;

std::chrono::seconds pause_asked_for(const zr_api::HttpResponse& response) {
  if (response.status != too_many_requests) return {};
  const auto header = response.headers.find("retry-after");
  const auto asked = header == response.headers.end() ? std::nullopt : zr_base::text::parse_integer(header->second);
  return std::chrono::seconds(std::clamp<std::int64_t>(asked.value_or(usual_pause_seconds), 0, longest_pause_seconds));
}

}  // namespace

zr_base::Result<Dsn> Dsn::parse(std::string_view text) {
  const auto url = zr_api::Url::parse(text);
  if (!url) return fail("it is not an address");
  const auto& origin = url->origin;
  if (!origin.starts_with("https://") && !origin.starts_with("http://")) return fail("its scheme is not HTTP or HTTPS");

  const auto key_start = origin.find("//") + 2, at_sign = origin.rfind('@');
  if (at_sign == origin.npos || at_sign + 1 == origin.size()) return fail("it has no key or no host");
  const auto key = origin.substr(key_start, origin.find_first_of(":@", key_start) - key_start);
  if (key.empty()) return fail("it has no key or no host");

  auto path = std::string_view(url->path);
  if (path.ends_with('/')) path.remove_suffix(1);
  const auto last_slash = path.rfind('/');
  if (last_slash == path.npos || path.ends_with('/')) return fail("it names no project");

  return Dsn{fmt::format("{}{}{}/api{}/envelope/", origin.substr(0, key_start), origin.substr(at_sign + 1),
                         path.substr(0, last_slash), path.substr(last_slash)),
             key};
}

Sender::Sender(Dsn dsn, std::shared_ptr<zr_api::Transport> transport)
    : dsn_(std::move(dsn)), transport_(std::move(transport)), thread_([this](std::stop_token stop) { run(stop); }) {}

void Sender::send(const zr_base::Json& event) {
  auto envelope = fmt::format("{}\n{}\n{}\n", zr_base::json_text({{"event_id", event.at("event_id")}}),
                              R"({"type":"event"})", zr_base::json_text(event));
  const std::lock_guard lock(mutex_);
  if (envelopes_.size() < most_pending) envelopes_.push_back(std::move(envelope));
  changed_.notify_all();
}

void Sender::flush(std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, patience, [&] { return envelopes_.empty(); });
}

void Sender::run(std::stop_token stop) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point paused_until;
  zr_api::HttpRequest request{.url = dsn_.envelope_url,
                              .content_type = "application/x-sentry-envelope",
                              .headers = {"X-Sentry-Auth: Sentry sentry_version=7, sentry_key=" + dsn_.public_key}};

  std::unique_lock lock(mutex_);
  while (changed_.wait(lock, stop, [&] { return !envelopes_.empty(); }) && !stop.stop_requested()) {
    request.body = std::move(envelopes_.front());
    lock.unlock();
    if (Clock::now() >= paused_until)
      if (const auto response = transport_->send(request, stop))
        paused_until = Clock::now() + pause_asked_for(*response);
    lock.lock();
    envelopes_.pop_front();
    changed_.notify_all();
  }
}

}  // namespace zr_desktop::sentry
