#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "zr_api/error.h"

namespace zr_store {

struct StoreError {
  enum class Kind { Sqlite, Json, Api, NoTable, Task };

  static StoreError sqlite(int code, std::string text) { return {Kind::Sqlite, std::move(text), code}; }
  static StoreError no_rows() { return {Kind::Sqlite, "Query returned no rows"}; }
  static StoreError json(std::string text) { return {Kind::Json, std::move(text)}; }
  static StoreError api(const zr_api::ApiError& error) {
    return {Kind::Api, error.text, 0, error.error_class, error.unread};
  }
  static StoreError no_table(std::string_view resource) {
    return {Kind::NoTable, "no table for " + std::string(resource)};
  }
  static StoreError task(std::string_view text) {
    return {Kind::Task, "the store's task stopped: " + std::string(text)};
  }

  /// The engine's code for a disk that had no room for what was written.
  static constexpr int disk_full_code = 13;
  /// And for a file that another connection holds.
  static constexpr int busy_code = 5;
  bool is_disk_full() const { return kind == Kind::Sqlite && (sqlite_code & 0xff) == disk_full_code; }
  /// The file, or its folder, may be read but not written, or not be opened at all: a lack of rights, a read-only
  /// folder or disk, or one that fails. Neither a busy file nor damage.
  bool is_refusal() const {
    // The engine's codes for no rights, a read-only file, a failed read or write, a file that cannot be opened, and an
    // access refused.
    constexpr int refusals[] = {3, 8, 10, 14, 23};
    return kind == Kind::Sqlite && std::ranges::find(refusals, sqlite_code & 0xff) != std::end(refusals);
  }

  Kind kind;
  std::string text;
  /// The engine's primary result code, when it gave one.
  int sqlite_code = 0;
  /// `Other` for every kind but `Api`.
  zr_api::ApiErrorClass error_class = zr_api::ApiErrorClass::Other;
  /// Of `Api`: as `zr_api::ApiError::unread`.
  bool unread = false;

  /// What the user is told of it: an answer that came but was not read is not a lost connection.
  bool is_unavailable() const { return error_class == zr_api::ApiErrorClass::Unavailable && !unread; }
  bool is_unreadable() const { return error_class == zr_api::ApiErrorClass::Unreadable || unread; }
};

template <class T = void>
using Stored = zr_base::Result<T, StoreError>;

}  // namespace zr_store
