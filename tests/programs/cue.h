#pragma once

// What a program that is to be killed tells its killer, and how it lets the kill fall near a chosen statement.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include <fmt/format.h>

#include "zr_base/text.h"

namespace zr_test::cue {

/// A line for the killer: what the user was told, and of which order.
inline void say(std::string_view what, std::string_view id = {}) {
  std::fputs(fmt::format("{} {}\n", what, id).c_str(), stdout);
  std::fflush(stdout);
}

/// The input ends only if the killer has died first.
[[noreturn]] inline void stand_still() {
  std::getchar();
  std::_Exit(EXIT_FAILURE);
}

namespace detail {

struct Cue {
  std::string text;
  std::atomic<int> times_left;
  int grace = 0;
};

inline Cue cue;
/// Each write that commits waits this long first, as on a slow or busy disk.
inline std::chrono::milliseconds write_delay{0};

/// A commit, or a statement that writes outside a transaction.
inline bool commits(sqlite3_stmt* statement, std::string_view sql) {
  const auto word = zr_base::text::to_lower(sql.substr(0, sql.find_first_of(" \n(")));
  if (word == "commit" || word == "end") return true;
  return !sqlite3_stmt_readonly(statement) && sqlite3_get_autocommit(sqlite3_db_handle(statement)) && word != "begin" &&
         word != "pragma";
}

inline void passing(std::string_view what) {
  if (cue.times_left > 0 && !zr_base::text::contains(what, cue.text)) return;
  const int left = --cue.times_left;
  if (left == 0) say("now");
  if (left <= -cue.grace) stand_still();
}

inline int before_statement(unsigned, void*, void* statement, void* sql) {
  const std::string_view text = static_cast<const char*>(sql);
  passing(text);
  if (write_delay.count() > 0 && commits(static_cast<sqlite3_stmt*>(statement), text))
    std::this_thread::sleep_for(write_delay);
  return 0;
}

inline int watch_statements(sqlite3* database, char**, const sqlite3_api_routines*) {
  return sqlite3_trace_v2(database, SQLITE_TRACE_STMT, before_statement, nullptr);
}

}  // namespace detail

/// An act of the program that counts as a statement holding `what`.
inline void passing(std::string_view what) { detail::passing(what); }

/// When SQL that holds `text` is about to run for the `times`-th time, "now" is said, and `grace` statements later the
/// program stands still. So the kill falls near the cue however late the killer wakes. For every store opened after.
/// ZR_KILLS_WRITE_DELAY, in milliseconds, slows each write that commits.
inline void watch(std::string text, int times, int grace) {
  if (const char* delay = std::getenv("ZR_KILLS_WRITE_DELAY"))
    detail::write_delay = std::chrono::milliseconds(std::atoi(delay));
  detail::cue.text = std::move(text);
  detail::cue.times_left = times;
  detail::cue.grace = grace;
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(detail::watch_statements));
}

}  // namespace zr_test::cue
