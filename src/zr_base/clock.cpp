/*
 * Converts between millisecond counts since 1970 and calendar dates, clock times and ISO texts.
 * Parsing checks the shape of a text before it reads numbers at fixed positions, and gives none
 * for whatever does not fit. Rounding goes down, not toward zero, so that moments before 1970 come
 * out right too.
 */
#include "zr_base/clock.h"

#include <algorithm>
#include <ctime>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "zr_base/text.h"

namespace zr_base::clock {
namespace {

using namespace std::chrono;

/// Whether the text starts with the shape, in which '0' stands for any digit.
bool has_shape(std::string_view text, std::string_view shape) {
  // A text shorter than the shape never matches, as the lengths differ.
  return std::ranges::equal(text.substr(0, shape.size()), shape,
                            [](char c, char wanted) { return wanted == '0' ? text::is_ascii_digit(c) : c == wanted; });
}

// Callers check the shape first: a part that is no number would silently read as 0.
int number_at(std::string_view text, std::size_t start, std::size_t length) {
  return static_cast<int>(text::parse_integer(text.substr(start, length)).value_or(0));
}

std::optional<minutes> parse_offset(std::string_view zone) {
  if (zone == "Z" || zone == "z") return minutes(0);
  if (zone.size() != 6 || !(has_shape(zone, "+00:00") || has_shape(zone, "-00:00"))) return std::nullopt;
  const minutes offset = hours(number_at(zone, 1, 2)) + minutes(number_at(zone, 4, 2));
  return zone.front() == '-' ? -offset : offset;
}

}  // namespace

Millis now() { return floor<milliseconds>(system_clock::now().time_since_epoch()).count(); }

CivilTime to_utc(Millis moment) {
  const sys_time<milliseconds> time{milliseconds(moment)};
  // Flooring keeps the time of day positive: -1 ms is 23:59:59 on 1969-12-31.
  const auto date = floor<days>(time);
  const auto seconds_in = static_cast<int>(floor<seconds>(time - date).count());
  return {date, seconds_in / 3600, seconds_in / 60 % 60, seconds_in % 60};
}

CivilTime to_local(Millis moment) try {
  const std::tm local = fmt::localtime(static_cast<std::time_t>(floor<seconds>(milliseconds(moment)).count()));
  return {year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
} catch (const fmt::format_error&) {
  // Windows has no local time for moments before 1970.
  return to_utc(moment);
}

std::string iso_date(year_month_day date) {
  return fmt::format("{:04}-{:02}-{:02}", int(date.year()), unsigned(date.month()), unsigned(date.day()));
}

std::string iso_timestamp(Millis moment) {
  const auto utc = to_utc(moment);
  // `%` keeps the sign, so -1 ms gives -1, then 999, and prints as ".999".
  return fmt::format("{}T{:02}:{:02}:{:02}.{:03}Z", iso_date(utc.date), utc.hour, utc.minute, utc.second,
                     (moment % 1000 + 1000) % 1000);
}

std::optional<year_month_day> parse_date(std::string_view text) {
  if (text.size() != 10 || !has_shape(text, "0000-00-00")) return std::nullopt;
  const auto date = year(number_at(text, 0, 4)) / number_at(text, 5, 2) / number_at(text, 8, 2);
  return date.ok() ? std::optional(date) : std::nullopt;
}

std::optional<Millis> parse_timestamp(std::string_view text) {
  const auto date = parse_date(text.substr(0, 10));
  // The separator found at 10 proves that `substr(11)` stays within the text, so this order of
  // checks matters.
  if (!date || text.find_first_of("Tt ") != 10 || !has_shape(text.substr(11), "00:00:00")) return std::nullopt;
  const int hour = number_at(text, 11, 2), minute = number_at(text, 14, 2), second = number_at(text, 17, 2);
  // Second 60 admits a leap second, which counts as second 0 of the next minute.
  if (hour > 23 || minute > 59 || second > 60) return std::nullopt;

  auto rest = text.substr(19);
  milliseconds fraction{0};
  if (has_shape(rest, ".0")) {
    const auto digits = rest.substr(1, rest.find_first_not_of("0123456789", 1) - 1);
    // Padding makes ".1" read as 100 ms; digits past the third are cut off, so ".1239" is 123 ms.
    fraction = milliseconds(number_at(std::string(digits) + "00", 0, 3));
    rest.remove_prefix(digits.size() + 1);
  }
  const auto offset = parse_offset(rest);
  if (!offset) return std::nullopt;
  // Local time minus its offset is UTC: 13:00 at "+02:00" is 11:00. Adding `fraction` makes the
  // sum's unit milliseconds, as `Millis` needs.
  const auto time = sys_days(*date) + hours(hour) + minutes(minute) + seconds(second) + fraction - *offset;
  return time.time_since_epoch().count();
}

}  // namespace zr_base::clock
