/*
 * Passes each logged event to two independent receivers: stderr, once start has set it up and if
 * its filter allows the event, and an observer, which gets events unfiltered and even before
 * start. Both are held in one process-wide state behind a mutex, which is held only while they are
 * looked up or replaced.
 */
#include "zr_base/log.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_sinks.h>

#include "zr_base/clock.h"
#include "zr_base/text.h"

namespace zr_base::log {
namespace {

// Places match the values of Level, since parse_level casts a place to a Level and line_of indexes
// back.
constexpr std::array<std::string_view, 6> level_names{"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "OFF"};
// Has no entry for OFF, which is a threshold and must not be the level of an event.
constexpr std::array<int, 5> level_colours{35, 34, 32, 33, 31};

struct Output {
  Filter filter;
  bool colour;
  spdlog::logger logger{"", std::make_shared<spdlog::sinks::stderr_sink_mt>()};
};

struct Receivers {
  std::mutex mutex;
  std::shared_ptr<Output> output;
  std::shared_ptr<std::function<void(const Event&)>> observer;
};

Receivers& receivers() {
  // Never destroyed: workers may still log while the process ends.
  static auto& instance = *new Receivers;
  return instance;
}

std::optional<Level> parse_level(std::string_view name) {
  const auto found = std::ranges::find(level_names, text::ascii_upper(name));
  if (found == level_names.end()) return std::nullopt;
  return static_cast<Level>(found - level_names.begin());
}

bool is_target(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    return text::is_ascii_letter(c) || text::is_ascii_digit(c) || c == '_' || c == ':' || c == '-';
  });
}

std::string line_of(const Event& event, bool colour) {
  const auto index = static_cast<std::size_t>(event.level);
  // Padded before colouring, as the escape codes would otherwise count towards the width.
  auto level = fmt::format("{:>5}", level_names[index]);
  if (colour) level = fmt::format("\x1b[{}m{}\x1b[0m", level_colours[index], level);
  auto line = fmt::format("{} {} {}: {}", clock::iso_timestamp(clock::now()), level, event.target, event.message);
  for (const auto& field : event.fields) line += fmt::format(" {}={}", field.name, field.value);
  // Fields hold the server's words, which must not forge lines.
  return text::replace_all(text::replace_all(line, "\n", "\\n"), "\r", "\\r");
}

// Copies the shared pointers under the lock and works without it, so an observer may itself log or
// call observe without deadlock. One that is replaced meanwhile lives until its call returns, and
// can thus still be running after observe has come back.
void emit(const Event& event) {
  std::unique_lock lock(receivers().mutex);
  const auto output = receivers().output;
  const auto observer = receivers().observer;
  lock.unlock();
  // Written at info whatever the event's level: the filter has already decided, and the logger's
  // own default threshold would drop debug lines.
  if (output && output->filter.allows(event.level, event.target)) output->logger.info(line_of(event, output->colour));
  if (observer && *observer) (*observer)(event);
}

}  // namespace

// Takes a list such as "warn,net=debug". A bare level applies to all targets, a bare target lets
// everything of it through, and one bad entry rejects the whole list. Spaces around the equals
// sign are not trimmed, so they make an entry bad.
std::optional<Filter> Filter::parse(std::string_view directives) {
  Filter filter;
  for (auto directive : text::split(directives, ',')) {
    directive = text::trim(directive);
    if (directive.empty()) continue;
    const auto equals = directive.find('=');
    if (const auto level = parse_level(directive)) {
      filter.directives_.emplace_back("", *level);
      continue;
    }
    const auto target = directive.substr(0, equals);
    const auto level = equals == directive.npos ? Level::Trace : parse_level(directive.substr(equals + 1));
    if (!level || !is_target(target)) return std::nullopt;
    filter.directives_.emplace_back(target, *level);
  }
  // Shortest prefix first, because allows keeps the last match. The stable sort lets the later of
  // two equally long entries win.
  std::ranges::stable_sort(filter.directives_, {}, [](const auto& directive) { return directive.first.size(); });
  return filter;
}

// With "net=debug,warn", a debug event of "network" meets warn, then debug, and passes, as
// prefixes are compared by characters alone. Without a match the threshold stays Off.
bool Filter::allows(Level level, std::string_view target) const {
  Level least = Level::Off;
  for (const auto& [prefix, threshold] : directives_)
    if (target.starts_with(prefix)) least = threshold;
  return level >= least;
}

// Only the first call takes effect; later ones return false and leave the filter as it was.
bool start(Filter filter, bool colour) {
  const std::lock_guard lock(receivers().mutex);
  if (receivers().output) return false;
  receivers().output.reset(new Output{std::move(filter), colour});
  // line_of already writes the time and level, so the logger adds nothing but the message.
  receivers().output->logger.set_pattern("%v");
  return true;
}

// Replaces the previous observer; an empty function turns observing off.
void observe(std::function<void(const Event&)> observer) {
  const std::lock_guard lock(receivers().mutex);
  receivers().observer = std::make_shared<decltype(observer)>(std::move(observer));
}

void debug(std::string_view target, std::string_view message, Fields fields) {
  emit({Level::Debug, target, message, fields});
}
void info(std::string_view target, std::string_view message, Fields fields) {
  emit({Level::Info, target, message, fields});
}
void warn(std::string_view target, std::string_view message, Fields fields) {
  emit({Level::Warn, target, message, fields});
}
void error(std::string_view target, std::string_view message, Fields fields) {
  emit({Level::Error, target, message, fields});
}

}  // namespace zr_base::log
