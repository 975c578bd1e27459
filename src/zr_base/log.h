#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

/// log::warn("zr_store::pull", "a pull failed", {{"resource", name}, {"error", error}});
namespace zr_base::log {

enum class Level { Trace, Debug, Info, Warn, Error, Off };

struct Field {
  template <class T>
  Field(std::string_view name, const T& value) : name(name), value(fmt::to_string(value)) {}

  std::string_view name;
  std::string value;
};

struct Event {
  Level level;
  std::string_view target;
  std::string_view message;
  std::span<const Field> fields;
};

/// Directives such as "warn,zr_api=info". The longest one that starts an event's target decides.
class Filter {
 public:
  static std::optional<Filter> parse(std::string_view directives);
  bool allows(Level level, std::string_view target) const;

 private:
  std::vector<std::pair<std::string, Level>> directives_;
};

/// From now on the events that the filter allows go to standard error. False when logging already runs.
bool start(Filter filter, bool colour);

/// Shown every event, whatever the filter, on the thread that logs it. An empty function removes the observer.
void observe(std::function<void(const Event&)> observer);

using Fields = std::initializer_list<Field>;
void debug(std::string_view target, std::string_view message, Fields fields = {});
void info(std::string_view target, std::string_view message, Fields fields = {});
void warn(std::string_view target, std::string_view message, Fields fields = {});
void error(std::string_view target, std::string_view message, Fields fields = {});

}  // namespace zr_base::log
