#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zr_base::clock {

/// Milliseconds since 1970 began, in UTC.
using Millis = std::int64_t;

struct CivilTime {
  std::chrono::year_month_day date;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

Millis now();
CivilTime to_utc(Millis moment);
/// In the machine's time zone.
CivilTime to_local(Millis moment);

/// "2024-05-10"
std::string iso_date(std::chrono::year_month_day date);
/// "2024-05-10T13:05:09.120Z"
std::string iso_timestamp(Millis moment);
/// Exactly "YYYY-MM-DD", and a day that exists.
std::optional<std::chrono::year_month_day> parse_date(std::string_view text);
/// RFC 3339: a date, a time with an optional fraction, and "Z" or an offset.
std::optional<Millis> parse_timestamp(std::string_view text);

}  // namespace zr_base::clock
