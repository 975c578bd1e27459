/*
 * Turns log events into Sentry reports. While a `Client` is in `running`, `observe` keeps
 * information and warnings as breadcrumbs and sends each error with the breadcrumbs and the shared
 * scope. `init` installs the client, the log observer and the terminate handler; `close` takes
 * them out again, whether the guard ends or the settings turn monitoring off. A crash goes past
 * the log and is reported straight from the terminate handler.
 */
#include "zr_desktop/monitoring.h"

#include <nlohmann/json.hpp>

#include "zr_base/clock.h"
#include "zr_base/log.h"
#include "zr_base/random.h"
#include "zr_base/text.h"
#include "zr_desktop/build_settings.h"
#include "zr_desktop/sentry.h"
#include "zr_platform/environment.h"

namespace zr_desktop::monitoring {
namespace {

namespace log = zr_base::log;
using zr_base::Json;

constexpr const char* log_target = "zr_desktop::monitoring";
constexpr std::string_view software_renderer = "software";
// With 100 kept, the next one pushes out the oldest, which bounds both the memory and the size of
// a report.
constexpr std::size_t most_breadcrumbs = 100;
constexpr std::chrono::seconds shutdown_patience{2};

std::string timestamp() { return zr_base::clock::iso_timestamp(zr_base::clock::now()); }

// When two fields share a name, the later one wins.
Json fields_of(const log::Event& event) {
  auto fields = Json::object();
  for (const auto& field : event.fields) fields[std::string(field.name)] = field.value;
  return fields;
}

// `mutex_` guards the scope and the breadcrumbs, since any thread may log or change the scope.
class Client {
 public:
  Client(sentry::Dsn dsn, std::shared_ptr<zr_api::Transport> transport, Json scope)
      : scope_(std::move(scope)), sender_(std::move(dsn), std::move(transport)) {}

  // `change` runs under the lock, so it must not log or call back into this client: the mutex is
  // not recursive.
  void change_scope(const std::function<void(Json&)>& change) {
    const std::lock_guard lock(mutex_);
    change(scope_);
  }

  void leave_breadcrumb(const log::Event& event) {
    const std::lock_guard lock(mutex_);
    if (breadcrumbs_.size() == most_breadcrumbs) breadcrumbs_.pop_front();
    breadcrumbs_.push_back({{"timestamp", timestamp()},
                            {"level", event.level == log::Level::Warn ? "warning" : "info"},
                            {"category", event.target},
                            {"message", event.message},
                            {"data", fields_of(event)}});
  }

  // Works on a copy of the scope, so that one event's members do not leak into the next report.
  // The breadcrumbs stay after sending, and a second error soon after carries them again. The
  // level is a parameter because a crash is sent as "fatal", while its event has the level Error.
  void report(const log::Event& event, std::string_view level) {
    const std::lock_guard lock(mutex_);
    Json report = scope_;
    // Sentry's event ids are 32 hexadecimal digits, so the UUID loses its hyphens.
    report.update({{"event_id", zr_base::text::replace_all(zr_base::new_uuid(), "-", "")},
                   {"timestamp", timestamp()},
                   {"level", level},
                   {"logger", event.target},
                   {"message", event.message},
                   {"extra", fields_of(event)},
                   {"breadcrumbs", {{"values", breadcrumbs_}}}});
    sender_.send(report);
  }

  // Waits without `mutex_`, so threads that log meanwhile are not held up by it.
  void flush() { sender_.flush(shutdown_patience); }

 private:
  std::mutex mutex_;
  /// What every report carries. There is one for the process, so that a worker's report names the user too.
  Json scope_;
  std::deque<Json> breadcrumbs_;
  sentry::Sender sender_;
};

// Null while monitoring is off. A caller's loaded pointer keeps the client alive even if another
// thread closes monitoring meanwhile, and `exchange` lets only one of `close` and `report_crash`
// have it.
std::atomic<std::shared_ptr<Client>> running;
std::terminate_handler earlier_terminate = nullptr;

// Does nothing while monitoring is off, and such a change is not remembered for later.
void change_scope(const std::function<void(Json&)>& change) {
  if (const auto client = running.load()) client->change_scope(change);
}

void observe(const log::Event& event) {
  if (event.level < log::Level::Info) return;
  if (const auto client = running.load())
    event.level == log::Level::Error ? client->report(event, "error") : client->leave_breadcrumb(event);
}

// Rethrowing is the way to read the current exception's type. Termination without an exception, or
// with one not derived from std::exception, gives "unknown".
std::string crash_reason() {
  try {
    if (const auto thrown = std::current_exception()) std::rethrow_exception(thrown);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
  }
  return "unknown";
}

/// Tells only the reason: a dump of the memory would hold the session and the store's key.
[[noreturn]] void report_crash() {
  if (const auto client = running.exchange(nullptr)) {
    const log::Field reason[] = {{"error", crash_reason()}};
    client->report({log::Level::Error, log_target, "the program crashed", reason}, "fatal");
    // The process is about to end, so the report gets up to two seconds to leave.
    client->flush();
  }
  earlier_terminate();
  // A terminate handler must not return, so this ends the process should the earlier one come
  // back.
  std::abort();
}

void close() {
  // Emptying `running` first makes a second call harmless: after `apply_settings` has closed
  // monitoring, the guard's destructor finds null and returns.
  const auto client = running.exchange(nullptr);
  if (!client) return;
  log::observe({});
  std::set_terminate(earlier_terminate);
  client->flush();
}

}  // namespace

Guard::~Guard() { close(); }

std::unique_ptr<Guard> init(const zr_api::MonitoringConfig& config, bool for_users) {
  if (!config.enabled || !config.dsn) return nullptr;
  auto dsn = sentry::Dsn::parse(*config.dsn);
  if (!dsn) {
    log::warn(log_target, "the monitoring DSN does not parse", {{"error", dsn.error()}});
    return nullptr;
  }
  // Reports carry the user's id and what was logged before them: a build for users sends them to no one in the clear.
  if (for_users && !dsn->envelope_url.starts_with("https://")) {
    log::warn(log_target, "the monitoring DSN is not an HTTPS address");
    return nullptr;
  }
  auto transport = zr_api::Transport::create({fmt::format("corvanta-derara/{}", build_settings::version)});
  if (!transport) return nullptr;

  Json scope{{"platform", "native"},
             {"release", fmt::format("corvanta-derara@{}", build_settings::version)},
             {"environment", config.environment},
             {"contexts", {{"os", {{"name", zr_platform::system_name()}}}}},
             {"tags", {{"client", "desktop"}}}};
  // The client is stored before the observer and the terminate handler are set, as both look it up
  // in `running`.
  running = std::make_shared<Client>(std::move(*dsn), std::move(*transport), std::move(scope));
  log::observe(observe);
  earlier_terminate = std::set_terminate(report_crash);
  return std::make_unique<Guard>();
}

void apply_settings(const zr_api::MonitoringConfig& config) {
  if (!config.enabled) close();
}

void set_user(const std::optional<zr_api::AuthUser>& user) {
  change_scope([&](Json& scope) {
    // Erased first, so that nothing of an earlier user remains after signing out or switching. A
    // user with a `sub_rep_id` is tagged "sub_rep" whatever the role says.
    scope.erase("user");
    scope["tags"].erase("role");
    if (!user) return;
    scope["user"]["id"] = user->id;
    scope["tags"]["role"] = user->sub_rep_id ? "sub_rep" : zr_base::enum_name(user->role);
  });
}

void note_graphics(const std::string& backend, const std::string& adapter) {
  change_scope([&](Json& scope) {
    scope["tags"].update({{"graphics.backend", backend}, {"graphics.adapter", adapter}});
  });
  // Logged after the tags are set, so that this report carries them, and outside `change_scope`,
  // whose lock `observe` needs. As an error it becomes a report; the two lines below leave only
  // breadcrumbs.
  if (backend == software_renderer && zr_platform::system_name() == "Windows")
    return log::error(log_target, "the window draws on the CPU: no DirectX 12 (KI-047)", {{"adapter", adapter}});
  // Elsewhere there is no DirectX to miss, and a window without a graphics context draws on the CPU as a rule.
  if (backend == software_renderer) return log::info(log_target, "the window draws on the CPU", {{"adapter", adapter}});
  log::info(log_target, "the window draws on the GPU", {{"backend", backend}, {"adapter", adapter}});
}

}  // namespace zr_desktop::monitoring
