#pragma once

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "zr_store/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zr_store {

using Null = std::monostate;
using Value = std::variant<Null, std::int64_t, double, std::string>;
/// For ?1, ?2 and so on.
using Values = std::vector<Value>;

/// The current row of a query. Columns are read strictly: one of another type reads as empty and fails the query.
class Row {
 public:
  explicit Row(sqlite3_stmt* statement) : statement_(statement) {}

  std::string text(int column);
  std::int64_t integer(int column);
  double real(int column);
  std::uint32_t count(int column);
  std::optional<std::string> optional_text(int column);
  std::optional<std::int64_t> optional_integer(int column);
  std::optional<double> optional_real(int column);
  std::optional<bool> optional_flag(int column);
  /// Whatever the column holds, a blob read as text.
  Value value(int column);

  const std::optional<StoreError>& failure() const { return failure_; }

 private:
  bool is_null(int column) const;
  bool check(bool holds, int column, std::string_view fault);

  sqlite3_stmt* statement_;
  std::optional<StoreError> failure_;
};

class Statement {
 public:
  /// Runs to the end and is then ready to run again. Values beyond its last parameter are left out, so that
  /// statements can share one list.
  Stored<> run(const Values& values, const std::function<void(Row&)>& each_row = {});

 private:
  friend class Connection;
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const;
  };

  explicit Statement(sqlite3_stmt* handle) : handle_(handle) {}
  Stored<> bind(const Values& values);
  Stored<> step_through(const std::function<void(Row&)>& each_row);

  std::unique_ptr<sqlite3_stmt, Finalize> handle_;
};

/// One SQLite connection, for one thread at a time. Its SQL has `unicode_lower`, as SQLite's `lower` knows only ASCII.
class Connection {
 public:
  /// A missing file is created.
  static Stored<Connection> open(const std::filesystem::path& path);

  /// Any number of statements.
  Stored<> batch(const std::string& sql);
  Stored<> execute(std::string_view sql, const Values& values = {}, const std::function<void(Row&)>& each_row = {});
  /// Kept for the next use of the same text. The pointer holds until another statement is asked for.
  Stored<Statement*> cached(std::string_view sql);

  template <class Read, class T = std::invoke_result_t<Read, Row&>>
  Stored<std::vector<T>> rows(std::string_view sql, const Values& values, Read read) {
    std::vector<T> all;
    ZR_TRY(execute(sql, values, [&](Row& row) { all.push_back(std::invoke(read, row)); }));
    return all;
  }

  template <class Read, class T = std::invoke_result_t<Read, Row&>>
  Stored<std::optional<T>> first_row(std::string_view sql, const Values& values, Read read) {
    auto all = ZR_TRY(rows(sql, values, read));
    return all.empty() ? std::nullopt : std::optional(std::move(all.front()));
  }

  /// The first column of a query that must give a row.
  Stored<std::int64_t> integer(std::string_view sql, const Values& values = {});

  /// How a transaction takes its locks: on every attached database as it begins, or on each as it is first read or
  /// written. Deferred, a write after a read fails where another connection wrote in between.
  enum class Begin { Immediate, Deferred };
  /// All of `work` or nothing. Inside another transaction it is a part of that one.
  Stored<> transaction(const std::function<Stored<>()>& work, Begin begin = Begin::Immediate);
  /// Does nothing outside a transaction.
  void roll_back();
  bool in_transaction() const;
  /// In a transaction that may have written, and whose writes may yet be undone.
  bool writing() const;
  /// Of the main database.
  std::filesystem::path path() const;
  /// Gives the page cache's memory back, after work that filled it.
  void release_memory();
  /// Ends the statement that runs on another thread, which then fails as interrupted.
  void interrupt();
  /// Else every use fails.
  bool is_open() const { return handle_ != nullptr; }
  /// Calls `each` with every statement as it starts, its values written in; an empty one stops. The statements of
  /// triggers come as comments.
  void trace(std::function<void(std::string_view)> each);
  /// What is kept in memory beside this connection under `name`, for as long as it lasts: see `held.h`.
  std::any& held(const std::string& name) { return held_[name]; }

 private:
  struct Close {
    void operator()(sqlite3* database) const;
  };

  explicit Connection(sqlite3* handle) : handle_(handle) {}
  Stored<Statement> prepare(std::string_view sql);

  std::unique_ptr<sqlite3, Close> handle_;
  /// The most recently used first.
  std::list<std::pair<std::string, Statement>> cache_;
  /// Where SQLite finds it, whichever object holds the connection.
  std::unique_ptr<std::function<void(std::string_view)>> tracer_;
  std::map<std::string, std::any, std::less<>> held_;
};

/// As the store's time columns hold it.
std::int64_t unix_seconds(std::int64_t millis);
std::int64_t unix_now();

}  // namespace zr_store
