/*
 * Wraps SQLite: opens a database, prepares and runs statements, and turns SQLite's codes into
 * `StoreError`. A query reaches `Statement::run`, which binds the values, hands each row to the
 * caller's function and resets the statement. `Row` remembers the first fault in reading a column,
 * and `step_through` looks for it after each row and ends the query. Transactions run through
 * `batch`, and one asked for inside another joins it.
 */
#include "zr_store/connection.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "zr_base/clock.h"
#include "zr_base/match.h"
#include "zr_base/path.h"
#include "zr_base/text.h"
#include "zr_core/search.h"

namespace zr_store {
namespace {

// Stops the build if the codes that `StoreError` spells out differ from SQLite's own.
static_assert(StoreError::disk_full_code == SQLITE_FULL && StoreError::busy_code == SQLITE_BUSY);

constexpr std::size_t most_cached_statements = 16;
constexpr std::string_view wrong_type = "Invalid column type";

// The message is that of the connection's latest call, so this must run before another call on the
// same connection replaces it.
Stored<> checked(int code, sqlite3* database) {
  if (code == SQLITE_OK) return {};
  return zr_base::fail(StoreError::sqlite(code, sqlite3_errmsg(database)));
}

/// A key of the stored text made as the typed text's is, by `key`.
template <std::string (*key)(std::string_view)>
void search_key(sqlite3_context* context, int, sqlite3_value** arguments) {
  // The text is asked for before its length, as the conversion to UTF-8 may change the number of
  // bytes.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
  if (!bytes) return sqlite3_result_null(context);
  const auto made = key(std::string_view(bytes, sqlite3_value_bytes(arguments[0])));
  // SQLite must copy the bytes, since `made` ends with this function.
  sqlite3_result_text64(context, made.data(), made.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

bool Row::is_null(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

// Only the first fault is kept. Later reads go on with empty values, so a row's reader can take
// all its columns without checking each one.
bool Row::check(bool holds, int column, std::string_view fault) {
  if (!holds && !failure_) {
    failure_ = StoreError::sqlite(SQLITE_MISMATCH, fmt::format("{} at index: {}, name: {}", fault, column,
                                                               sqlite3_column_name(statement_, column)));
  }
  return holds;
}

std::string Row::text(int column) {
  // The type is checked before the text is asked for, as SQLite would otherwise convert a number
  // to text without complaint.
  if (!check(sqlite3_column_type(statement_, column) == SQLITE_TEXT, column, wrong_type)) return {};
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  std::string text(bytes, sqlite3_column_bytes(statement_, column));
  return check(zr_base::text::is_utf8(text), column, "Invalid UTF-8") ? text : "";
}

std::int64_t Row::integer(int column) {
  if (!check(sqlite3_column_type(statement_, column) == SQLITE_INTEGER, column, wrong_type)) return 0;
  return sqlite3_column_int64(statement_, column);
}

double Row::real(int column) {
  const int type = sqlite3_column_type(statement_, column);
  // A whole number may be stored as an integer, so 3 is accepted and reads as 3.0.
  if (!check(type == SQLITE_INTEGER || type == SQLITE_FLOAT, column, wrong_type)) return 0;
  return sqlite3_column_double(statement_, column);
}

std::uint32_t Row::count(int column) {
  const auto value = integer(column);
  // 4294967295 is the largest value that passes; -1 and 4294967296 fail the query. After a type
  // fault `integer` gives 0, which is in range, so the first fault stands.
  return check(std::in_range<std::uint32_t>(value), column, "Integer out of range") ? value : 0;
}

// Only NULL gives none. A value of another type still fails the query, here and in the optional
// readers below.
std::optional<std::string> Row::optional_text(int column) {
  return is_null(column) ? std::nullopt : std::optional(text(column));
}

std::optional<std::int64_t> Row::optional_integer(int column) {
  return is_null(column) ? std::nullopt : std::optional(integer(column));
}

std::optional<double> Row::optional_real(int column) {
  return is_null(column) ? std::nullopt : std::optional(real(column));
}

std::optional<bool> Row::optional_flag(int column) {
  return is_null(column) ? std::nullopt : std::optional(integer(column) != 0);
}

Value Row::value(int column) {
  switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_NULL: return Null{};
    case SQLITE_INTEGER: return sqlite3_column_int64(statement_, column);
    case SQLITE_FLOAT: return sqlite3_column_double(statement_, column);
    default: {
      // Takes text and blobs alike and, unlike `text`, does not check the UTF-8. The pointer may
      // be null, which a string cannot be built from.
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
      return std::string(bytes ? bytes : "", sqlite3_column_bytes(statement_, column));
    }
  }
}

void Statement::Finalize::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Stored<> Statement::run(const Values& values, const std::function<void(Row&)>& each_row) {
  auto result = bind(values).and_then([&] { return step_through(each_row); });
  // Done after a failure too: a statement that is not reset cannot be bound again and may hold its
  // read lock. The bindings are cleared because they point into `values`, which may not outlive
  // this call.
  sqlite3_reset(handle_.get());
  sqlite3_clear_bindings(handle_.get());
  return result;
}

Stored<> Statement::bind(const Values& values) {
  auto* statement = handle_.get();
  // This is the highest parameter number, so a statement with just ?1 and ?3 needs three values.
  // Parameters count from 1 and the list from 0: ?3 takes `values[2]`.
  const int count = sqlite3_bind_parameter_count(statement);
  if (std::ssize(values) < count) return zr_base::fail(StoreError::sqlite(SQLITE_RANGE, "Too few parameters"));
  for (int number = 1; number <= count; ++number) {
    const int code = zr_base::match(
        values[number - 1], [&](Null) { return sqlite3_bind_null(statement, number); },
        [&](std::int64_t integer) { return sqlite3_bind_int64(statement, number, integer); },
        [&](double real) { return sqlite3_bind_double(statement, number, real); },
        [&](const std::string& text) {
          // SQLite does not copy the text, which stays in `values` until `run` clears the
          // bindings.
          return sqlite3_bind_text64(statement, number, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        });
    if (code != SQLITE_OK) return checked(code, sqlite3_db_handle(statement));
  }
  return {};
}

Stored<> Statement::step_through(const std::function<void(Row&)>& each_row) {
  Row row(handle_.get());
  int code = SQLITE_OK;
  while ((code = sqlite3_step(handle_.get())) == SQLITE_ROW) {
    if (each_row) each_row(row);
    if (row.failure()) return zr_base::fail(*row.failure());
  }
  // A finished statement reports SQLITE_DONE, which `checked` would take for a failure.
  return checked(code == SQLITE_DONE ? SQLITE_OK : code, sqlite3_db_handle(handle_.get()));
}

// With statements still unfinalized, this form puts off the closing until the last of them is
// gone.
void Connection::Close::operator()(sqlite3* database) const { sqlite3_close_v2(database); }

Stored<Connection> Connection::open(const std::filesystem::path& path) {
  // SQLITE_OPEN_NOMUTEX leaves out SQLite's own lock on the connection, hence the rule of one
  // thread at a time.
  constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  sqlite3* handle = nullptr;
  const int code = sqlite3_open_v2(zr_base::to_utf8(path).c_str(), &handle, flags, nullptr);
  // Takes ownership before the code is checked, as a failed open usually gives a handle too, which
  // holds the message and must be closed.
  Connection connection(handle);
  ZR_TRY(checked(code, handle));
  // Innocuous, as the triggers that keep the product and customer searches use them. Their names are those that the
  // earlier migrations wrote; each makes the key of a stored text as the search makes the typed text's.
  constexpr int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  const auto define = [&](const char* name, auto function) {
    return checked(sqlite3_create_function(handle, name, 1, pure, nullptr, function, nullptr, nullptr), handle);
  };
  ZR_TRY(define("unicode_lower", search_key<zr_core::search::lowered_key>));
  ZR_TRY(define("match_key", search_key<zr_core::search::normalize>));
  return connection;
}

Stored<> Connection::batch(const std::string& sql) {
  // Stops at the first statement that fails; outside a transaction, those before it stay done.
  return checked(sqlite3_exec(handle_.get(), sql.c_str(), nullptr, nullptr, nullptr), handle_.get());
}

Stored<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  // Only the first statement of the text is compiled, and whatever follows it is ignored.
  ZR_TRY(checked(sqlite3_prepare_v2(handle_.get(), sql.data(), sql.size(), &statement, nullptr), handle_.get()));
  return Statement(statement);
}

Stored<> Connection::execute(std::string_view sql, const Values& values, const std::function<void(Row&)>& each_row) {
  auto statement = ZR_TRY(prepare(sql));
  return statement.run(values, each_row);
}

Stored<Statement*> Connection::cached(std::string_view sql) {
  if (const auto kept = std::ranges::find_if(cache_, [&](const auto& entry) { return entry.first == sql; });
      kept != cache_.end()) {
    // Moves the entry to the front without copying it, so the back is the one unused for longest.
    cache_.splice(cache_.begin(), cache_, kept);
  } else {
    auto statement = ZR_TRY(prepare(sql));
    cache_.emplace_front(sql, std::move(statement));
    // A seventeenth text drops the statement at the back, never the one just added, and pointers
    // to the dropped one end here.
    if (cache_.size() > most_cached_statements) cache_.pop_back();
  }
  return &cache_.front().second;
}

Stored<std::int64_t> Connection::integer(std::string_view sql, const Values& values) {
  const auto value = ZR_TRY(first_row(sql, values, [](Row& row) { return row.integer(0); }));
  // No row at all is an error of its own, while a NULL in the first column fails as a wrong type.
  if (!value) return zr_base::fail(StoreError::no_rows());
  return *value;
}

bool Connection::in_transaction() const { return !sqlite3_get_autocommit(handle_.get()); }

bool Connection::writing() const { return sqlite3_txn_state(handle_.get(), "main") == SQLITE_TXN_WRITE; }

Stored<> Connection::transaction(const std::function<Stored<>()>& work, Begin begin) {
  // `begin` has no effect here, and a failure undoes nothing by itself: the outer work must pass
  // it on for the whole to be rolled back.
  if (in_transaction()) return work();
  // Each step runs only if the one before succeeded: a failed `begin` skips `work`, and failed
  // work skips the commit.
  auto result = batch(begin == Begin::Immediate ? "begin immediate" : "begin").and_then(work).and_then([&] {
    return batch("commit");
  });
  // Also a commit that fails leaves its transaction open.
  if (!result) roll_back();
  return result;
}

void Connection::roll_back() {
  // SQLite ends the transaction itself on some errors, such as a full disk, and a rollback would
  // then fail.
  if (in_transaction()) sqlite3_exec(handle_.get(), "rollback", nullptr, nullptr, nullptr);
}

std::filesystem::path Connection::path() const {
  const char* name = sqlite3_db_filename(handle_.get(), "main");
  return zr_base::to_path(name ? name : "");
}

void Connection::release_memory() { sqlite3_db_release_memory(handle_.get()); }

void Connection::interrupt() { sqlite3_interrupt(handle_.get()); }

void Connection::trace(std::function<void(std::string_view)> each) {
  if (!each) {
    // SQLite must let go of the tracer before it is destroyed.
    sqlite3_trace_v2(handle_.get(), 0, nullptr, nullptr);
    tracer_.reset();
    return;
  }
  tracer_ = std::make_unique<std::function<void(std::string_view)>>(std::move(each));
  sqlite3_trace_v2(
      handle_.get(), SQLITE_TRACE_STMT,
      [](unsigned, void* context, void* statement, void* text) {
        const auto& tracer = *static_cast<std::function<void(std::string_view)>*>(context);
        const std::string_view sql = static_cast<const char*>(text);
        // SQLite passes a trigger's statement as a comment. Expanding it would give the outer
        // statement again, so it is handed on as it comes.
        if (sql.starts_with("--")) {
          tracer(sql);
        } else if (char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
          tracer(expanded);
          sqlite3_free(expanded);
        }
        return 0;
      },
      tracer_.get());
}

// Rounds down, also before 1970, where plain division rounds towards zero: 1500 gives 1, -1500
// gives -1 - 1 = -2, and -2000 stays at -2.
std::int64_t unix_seconds(std::int64_t millis) { return millis / 1000 - (millis % 1000 < 0); }

std::int64_t unix_now() { return unix_seconds(zr_base::clock::now()); }

}  // namespace zr_store
