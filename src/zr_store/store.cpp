#include "zr_store/store.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <sqlite3.h>

#include "zr_base/log.h"
#include "zr_base/path.h"
#include "zr_platform/files.h"
#include "zr_store/encryption.h"
#include "zr_store/migrations.h"
#include "zr_store/mirror.h"
#include "zr_store/outbox.h"
#include "zr_store/queries.h"
#include "zr_store/rescue.h"
#include "zr_store/room.h"

namespace zr_store {
namespace {

namespace log = zr_base::log;
using encryption::EncryptionOutcome;

constexpr std::string_view target = "zr_store";

const std::string settings = fmt::format(
    "PRAGMA busy_timeout = 5000; PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA cache_size = -{};",
    cache_kib);

void log_outcome(EncryptionOutcome outcome, bool has_key, std::chrono::steady_clock::duration took) {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  switch (outcome) {
    case EncryptionOutcome::Created:
    case EncryptionOutcome::Opened: return;
    case EncryptionOutcome::Converted: return log::info(target, "the store is now encrypted", {{"millis", millis}});
    case EncryptionOutcome::SetAside: return log::error(target, "the store was set aside; a new one starts");
    case EncryptionOutcome::Unencrypted:
      if (has_key) return log::error(target, "the store stays plain", {{"millis", millis}});
      return log::warn(target, "no key: the store opens plain");
  }
}

bool is_damage(const StoreError& error) {
  const int code = error.sqlite_code & 0xff;
  return error.kind == StoreError::Kind::Sqlite && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB);
}

/// What no pull brings back: a page of these lost is an order or a draft lost. The schema is read to find them.
constexpr std::array<std::string_view, 3> vital_tables = {"local_outbox", "local_kv", "zr_migrations"};

/// Runs the engine's check, which reads every page of what it checks through the cipher, and so finds any byte
/// changed on them, a file cut short or a tree that does not hold together. The first thing found, if any.
Stored<std::optional<std::string>> found_by(Connection& connection, const std::string& pragma) {
  std::optional<std::string> found;
  const auto ran = connection.execute(pragma, {}, [&](Row& row) {
    if (auto said = row.text(0); said != "ok" && !found) found = std::move(said);
  });
  // The cipher fails a page that does not verify as an error of the statement.
  const bool fails_on_a_page = !ran && (is_damage(ran.error()) || (ran.error().sqlite_code & 0xff) == SQLITE_ERROR);
  if (fails_on_a_page && !found) found = ran.error().text;
  if (!ran && !fails_on_a_page) return zr_base::fail(ran.error());
  return found;
}

/// Of the vital tables, those that the file holds: a store of an earlier version may lack one.
Stored<std::optional<std::string>> vital_damage(Connection& connection) {
  std::optional<std::string> found;
  const auto names =
      connection.rows("select name from sqlite_master where type = 'table'", {}, [](Row& row) { return row.text(0); });
  if (!names) {
    if (is_damage(names.error()) || (names.error().sqlite_code & 0xff) == SQLITE_ERROR) return names.error().text;
    return zr_base::fail(names.error());
  }
  for (const auto table : vital_tables)
    if (std::ranges::find(*names, table) != names->end() && !found)
      found = ZR_TRY(found_by(connection, fmt::format(R"(PRAGMA quick_check("{}"))", table)));
  return found;
}

struct Carried {
  std::int64_t rows = 0;
  /// The rowids of the rows that were found and not read; none when not even the list of them could be read whole.
  std::optional<std::vector<std::int64_t>> lost;
};

/// Row by row, so that a damaged page loses only the rows on it.
Carried carry_rows(Connection& into, Connection& from, std::string_view table) {
  const auto names_in = [&](Connection& connection) {
    return connection.rows("select name from pragma_table_info(?1)", {std::string(table)},
                           [](Row& row) { return row.text(0); });
  };
  const auto ours = names_in(into);
  const auto theirs = names_in(from);
  if (!ours || !theirs || theirs->empty()) return {};
  // A store of an earlier version may lack a later column, which then takes its default.
  std::vector<std::string> columns;
  std::ranges::copy_if(*ours, std::back_inserter(columns),
                       [&](const auto& name) { return std::ranges::find(*theirs, name) != theirs->end(); });
  std::string names, places;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    names += fmt::format(R"({}"{}")", i ? ", " : "", columns[i]);
    places += fmt::format("{}?{}", i ? ", " : "", i + 1);
  }
  std::vector<std::int64_t> rows, lost;
  const bool listed = from.execute(fmt::format(R"(select rowid from "{}")", table), {},
                                   [&](Row& row) { rows.push_back(row.integer(0)); })
                          .has_value();
  Carried carried;
  for (const auto rowid : rows) {
    const auto values =
        from.first_row(fmt::format(R"(select {} from "{}" where rowid = ?1)", names, table), {rowid}, [&](Row& row) {
          Values read;
          for (int i = 0; i < std::ssize(columns); ++i) read.push_back(row.value(i));
          return read;
        });
    const bool copied =
        values && *values &&
        into.execute(fmt::format(R"(insert or ignore into "{}" ({}) values ({}))", table, names, places), **values)
            .has_value();
    if (copied)
      ++carried.rows;
    else
      lost.push_back(rowid);
  }
  if (listed) carried.lost = std::move(lost);
  return carried;
}

/// What the indexes on the outbox's status and order tell of its rows. They stand apart from the table's own pages,
/// and so may still tell what became of a row that cannot be read.
struct OutboxIndexes {
  std::optional<std::set<std::int64_t>> pending;
  std::optional<std::map<std::int64_t, std::string>> orders;
};

/// Read before the table: once a page fails to verify, the connection fails what it reads after.
OutboxIndexes read_outbox_indexes(Connection& from) {
  OutboxIndexes read;
  std::set<std::int64_t> pending;
  if (from.execute("select rowid from local_outbox indexed by idx_local_outbox_status where status = 'pending'", {},
                   [&](Row& row) { pending.insert(row.integer(0)); }))
    read.pending = std::move(pending);
  std::map<std::int64_t, std::string> orders;
  if (from.execute("select rowid, order_id from local_outbox indexed by idx_local_outbox_order_id "
                   "where order_id is not null",
                   {}, [&](Row& row) { orders[row.integer(0)] = row.text(1); }))
    read.orders = std::move(orders);
  return read;
}

/// Of the rows that could not be read, the orders that still waited to be sent, by their order's id. Where an index
/// cannot tell, a row counts as a waiting order, so that none is lost without a word.
std::vector<std::string> queued_orders_among(const OutboxIndexes& indexes, const std::vector<std::int64_t>& lost) {
  std::vector<std::string> queued;
  for (const auto rowid : lost) {
    if (indexes.pending && !indexes.pending->contains(rowid)) continue;
    // Drafts shared with the office and registrations name no order.
    if (indexes.orders && !indexes.orders->contains(rowid)) continue;
    queued.push_back(indexes.orders ? indexes.orders->at(rowid) : fmt::format("row {}", rowid));
  }
  return queued;
}

/// Rows of the outbox and the kept values read from the pages of a file whose schema is unreadable.
void carry_rescued(Connection& into, const rescue::Rescued& rescued, bool outbox, bool values, SetAside& report) {
  const auto insert = [&](std::string_view table, const std::vector<Values>& rows) {
    const auto ours =
        into.rows("select name from pragma_table_info(?1)", {std::string(table)}, [](Row& row) { return row.text(0); });
    std::int64_t carried = 0;
    for (const auto& row : rows) {
      if (!ours || row.size() > ours->size()) continue;
      std::string names, places;
      for (std::size_t i = 0; i < row.size(); ++i) {
        names += fmt::format(R"({}"{}")", i ? ", " : "", (*ours)[i]);
        places += fmt::format("{}?{}", i ? ", " : "", i + 1);
      }
      if (into.execute(fmt::format(R"(insert or ignore into "{}" ({}) values ({}))", table, names, places), row))
        ++carried;
    }
    return carried;
  };
  if (outbox) {
    report.entries_carried = insert("local_outbox", rescued.outbox);
    // How many were on the pages that are gone cannot be told.
    report.entries_lost = rescued.outbox_lost ? std::nullopt : std::optional<std::int64_t>(0);
  }
  if (values) {
    report.values_carried = insert("local_kv", rescued.kept_values);
    report.values_lost = rescued.kept_values_lost;
  }
}

/// What can still be read of the outbox and the kept values, which no pull brings back. The rest comes with the pull.
/// `rescued` is what was read of it page by page, when that is already known.
void salvage(Connection& connection, const std::filesystem::path& aside, const StoreKey& key, SetAside& report,
             std::optional<rescue::Rescued> rescued = std::nullopt) {
  auto damaged = rescued ? zr_base::fail(StoreError::task("its schema cannot be read")) : Connection::open(aside);
  if (damaged) {
    const auto keyed = damaged->batch(fmt::format(R"(PRAGMA key = "{}";)", key.raw_form()));
    if (!keyed) damaged = zr_base::fail(keyed.error());
  }
  // Orders and registrations: a draft shared with the office is not what the user would count as queued.
  const auto pending = [&] { return outbox::pending_count(connection); };
  const auto pending_before = pending();
  bool outbox_read = false, values_read = false;
  if (damaged) {
    const auto indexes = read_outbox_indexes(*damaged);
    const auto outbox = carry_rows(connection, *damaged, "local_outbox");
    report.entries_carried = outbox.rows;
    if (outbox.lost) {
      outbox_read = true;
      const auto queued = queued_orders_among(indexes, *outbox.lost);
      report.entries_lost = std::ssize(queued);
      if (!queued.empty())
        log::error(target, "queued orders of the damaged store could not be read",
                   {{"orders", fmt::format("{}", fmt::join(queued, ", "))}});
    }
    const auto values = carry_rows(connection, *damaged, "local_kv");
    report.values_carried = values.rows;
    values_read = values.lost.has_value();
    report.values_lost = !values.lost || !values.lost->empty();
  }
  // Its schema is gone: the rows are looked for page by page.
  if (!outbox_read || !values_read) {
    damaged = zr_base::fail(StoreError::task("closed"));
    if (!rescued) rescued = rescue::read_pages(aside, key);
    carry_rescued(connection, *rescued, !outbox_read, !values_read, report);
  }
  const auto pending_after = pending();
  report.pending_carried =
      pending_after && pending_before ? static_cast<std::int64_t>(*pending_after - *pending_before) : 0;
  log::error(target, "what could be read of the damaged store was carried into a new one",
             {{"entries", report.entries_carried},
              {"queued_lost", report.entries_lost ? fmt::format("{}", *report.entries_lost) : "unknown"},
              {"values", report.values_carried},
              {"values_lost", report.values_lost}});
}

Stored<> drop_staged_tables(Connection& connection) {
  const auto names =
      ZR_TRY(connection.rows("select name from sqlite_master where type = 'table' and name like ?1 escape '\\'",
                             {std::string(pull::staged_tables_pattern)}, [](Row& row) { return row.text(0); }));
  for (const auto& name : names) ZR_TRY(connection.execute(fmt::format(R"(drop table "{}")", name)));
  return {};
}

/// In place of a damaged file, which keeps another name beside it: a new store, with what could be read of it.
Stored<Connection> start_anew(const std::filesystem::path& path, const StoreKey& key, SetAside& report) {
  report = SetAside{.aside = ZR_TRY(encryption::set_aside(path, "damaged")), .damaged = true};
  auto prepared = ZR_TRY(encryption::prepare(path, key));
  ZR_TRY(prepared.connection.batch(settings));
  ZR_TRY(migrate(prepared.connection, migration_files()));
  salvage(prepared.connection, report.aside, key, report);
  return std::move(prepared.connection);
}

Stored<Connection> reader_of(const std::filesystem::path& path, const StoreKey& key) {
  auto connection = ZR_TRY(Connection::open(path));
  ZR_TRY(connection.batch(
      fmt::format(R"(PRAGMA key = "{}"; PRAGMA query_only = 1; PRAGMA busy_timeout = 5000;)", key.raw_form())));
  return connection;
}

}  // namespace

Store::Store(Connection connection, std::filesystem::path path, std::optional<StoreKey> key, bool unchecked)
    : shared_(new Shared{.connection = std::move(connection), .path = std::move(path), .key = std::move(key)}) {
  shared_->gate.unchecked = unchecked;
}

Stored<Store> Store::open(const std::filesystem::path& path, const std::optional<StoreKey>& key,
                          std::optional<SetAside>* set_aside) {
  // A failure shows when the file is opened.
  std::ignore = zr_platform::make_private_folders(path.parent_path());
  // Earlier builds made the store and its folder readable by all; a journal takes the mode of its store.
  for (const auto* suffix : {"", "-wal", "-shm", "-journal", ".room", ".kept"}) {
    auto file = path;
    std::ignore = zr_platform::keep_from_others(file += suffix);
  }
  std::ignore = zr_platform::keep_from_others(path.parent_path());

  const auto started = std::chrono::steady_clock::now();
  auto prepared = encryption::prepare(path, key);
  std::optional<std::string> damage;
  // A file cut short may still open, and fail once a page beyond its end is wanted.
  if (!prepared && !(key && is_damage(prepared.error()))) return zr_base::fail(std::move(prepared.error()));
  if (!prepared) damage = prepared.error().text;
  bool unchecked = false;
  if (prepared) {
    log_outcome(prepared->outcome, key.has_value(), std::chrono::steady_clock::now() - started);
    ZR_TRY(prepared->connection.batch(settings));
    // The rest of an existing file, which a pull can bring back, is read by `check_whole` once the screens are up:
    // reading all of it here would keep them waiting for seconds on a large store.
    if (key && (prepared->outcome == EncryptionOutcome::Opened || prepared->outcome == EncryptionOutcome::Converted)) {
      damage = ZR_TRY(vital_damage(prepared->connection));
      unchecked = !damage;
    }
  }
  std::optional<SetAside> report;
  if (prepared && prepared->aside)
    report = SetAside{.aside = *prepared->aside, .damaged = prepared->first_page_damaged, .entries_lost = std::nullopt};
  std::optional<Connection> anew;
  if (damage) {
    log::error(target, "the store is damaged", {{"error", *damage}});
    // Closed before it is moved.
    if (prepared) const Connection closing = std::move(prepared->connection);
    report.emplace();
    anew = ZR_TRY(start_anew(path, *key, *report));
  } else {
    ZR_TRY(migrate(prepared->connection, migration_files()));
  }
  auto& connection = anew ? *anew : prepared->connection;
  // What a pull cut off by the end of the process had kept of its answer. A store that is busy keeps it until the
  // next opening, rather than not opening.
  std::ignore = drop_staged_tables(connection);
  pull::remove_staged_files(path);
  // A first page that did not verify read as another key's, and the other pages told that the key is this file's.
  if (prepared && prepared->first_page_damaged && key)
    salvage(connection, report->aside, *key, *report, rescue::read_pages(report->aside, *key));
  // What was carried over counts as queued only once it is out of the log, as every queued order does.
  if (report && report->entries_carried > 0)
    if (const auto moved = outbox::move_out_of_log(connection); !moved)
      log::error(target, "what was carried over is still in the log", {{"error", moved.error().text}});
  if (set_aside) *set_aside = std::move(report);
  room::take(path);
  return Store(std::move(connection), path, key, unchecked);
}

template <class T, class Holds, class ToHold, class Keep>
Stored<> Store::hold(Holds holds, ToHold to_hold, Keep keep, std::stop_token stop) const {
  // What the making throws, as running out of memory for a large store, ends this part alone.
  try {
    if (ZR_TRY(run(holds))) return {};
    std::optional<Held<T>> made;
    if (shared_->key) {
      auto reader = ZR_TRY(reader_of(shared_->path, *shared_->key));
      const std::stop_callback stopped(stop, [&] { reader.interrupt(); });
      made = ZR_TRY(to_hold(reader));
    } else {
      // A store in memory has no other connection.
      made = ZR_TRY(run(to_hold));
    }
    if (!made || stop.stop_requested()) return {};
    return run([&](Connection& connection) -> Stored<> {
      keep(connection, std::move(*made));
      return {};
    });
  } catch (const std::exception& fault) {
    return zr_base::fail(StoreError::task(fault.what()));
  }
}

Stored<> Store::hold_searched(std::stop_token stop) const {
  const RankedLock one_at_a_time(shared_->holding, LockRank::Holding);
  Stored<> first_failure;
  const auto tell = [&](std::string_view of, Stored<> held) {
    if (held || stop.stop_requested()) return;
    log::warn(target, "the searches hold nothing in memory", {{"of", std::string(of)}, {"error", held.error().text}});
    if (first_failure) first_failure = std::move(held);
  };
  tell("customers", hold<queries::HeldCustomers>(queries::holds_customers, queries::customers_to_hold,
                                                 queries::hold_customers, stop));
  if (stop.stop_requested()) return first_failure;
  tell("products",
       hold<queries::HeldProducts>(queries::holds_products, queries::products_to_hold, queries::hold_products, stop));
  return first_failure;
}

Stored<std::optional<SetAside>> Store::check_whole() const {
  auto& gate = shared_->gate;
  {
    std::unique_lock lock(gate.mutex);
    gate.changed.wait(lock, [&] { return gate.writing == 0 && !gate.checking; });
    if (!gate.unchecked || gate.stopped) return std::nullopt;
    gate.checking = true;
  }
  std::optional<std::string> damage;
  const auto checked = [&]() -> Stored<> {
    auto reader = ZR_TRY(reader_of(shared_->path, *shared_->key));
    {
      const std::lock_guard lock(gate.mutex);
      if (gate.stopped) return {};
      gate.reading = &reader;
    }
    const auto started = std::chrono::steady_clock::now();
    auto found = found_by(reader, "PRAGMA quick_check");
    {
      const std::lock_guard lock(gate.mutex);
      gate.reading = nullptr;
    }
    if (!found && (found.error().sqlite_code & 0xff) == SQLITE_INTERRUPT) return {};
    damage = ZR_TRY(std::move(found));
    const std::lock_guard lock(gate.mutex);
    gate.unchecked = false;
    log::info(
        target, "the whole store was checked",
        {{"millis",
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()},
         {"sound", !damage}});
    return {};
  }();
  auto replaced = checked && damage ? replace_damaged(std::move(*damage)) : Stored<std::optional<SetAside>>{};
  {
    const std::lock_guard lock(gate.mutex);
    gate.checking = false;
  }
  gate.changed.notify_all();
  if (!checked) return zr_base::fail(checked.error());
  return replaced;
}

Stored<std::optional<SetAside>> Store::replace_damaged(std::string damage) const {
  log::error(target, "the store is damaged", {{"error", damage}});
  const RankedLock lock(shared_->mutex, LockRank::Connection);
  // Closed before it is moved.
  { const Connection closing = std::move(shared_->connection); }
  SetAside report;
  auto anew = start_anew(shared_->path, *shared_->key, report);
  if (anew) {
    if (report.entries_carried > 0)
      if (const auto moved = outbox::move_out_of_log(*anew); !moved)
        log::error(target, "what was carried over is still in the log", {{"error", moved.error().text}});
    shared_->connection = std::move(*anew);
    return report;
  }
  log::error(target, "the damaged store could not be replaced", {{"error", anew.error().text}});
  // What is there now, set aside or not, rather than no store: its writes fail where they cannot be kept.
  if (auto again = encryption::prepare(shared_->path, shared_->key); again && again->connection.batch(settings))
    shared_->connection = std::move(again->connection);
  return zr_base::fail(std::move(anew.error()));
}

Stored<> check_writes(Connection& connection) {
  auto tried = connection.batch(
      "BEGIN IMMEDIATE; INSERT OR REPLACE INTO zr_cursors (resource, cursor) VALUES ('', ''); ROLLBACK;");
  if (!tried) std::ignore = connection.batch("ROLLBACK;");
  return tried;
}

namespace {

/// Whether the system lets the store's files be written, as the engine cannot tell while a connection that opened
/// them read-only is open.
bool files_take_writes(const std::filesystem::path& path) {
  for (const std::string_view beside : {"", "-wal", "-shm"}) {
    auto file = path;
    file += std::string(beside);
    std::error_code ignored;
    if (!beside.empty() && !std::filesystem::exists(file, ignored)) continue;
    if (!std::fstream(file, std::ios::in | std::ios::out | std::ios::binary)) return false;
  }
  return true;
}

Stored<Connection> connect(const std::filesystem::path& path, const std::optional<StoreKey>& key) {
  auto connection = ZR_TRY(Connection::open(path));
  if (key) ZR_TRY(connection.batch(fmt::format(R"(PRAGMA key = "{}";)", key->raw_form())));
  ZR_TRY(connection.batch(settings));
  return connection;
}

}  // namespace

Stored<> Store::reopen_for_writing() const {
  // As any write, after the whole check: one that replaces a damaged file would otherwise have its new connection
  // taken over by this one, of the file it replaced.
  const auto write = writing();
  if (!files_take_writes(shared_->path))
    return zr_base::fail(StoreError::sqlite(SQLITE_READONLY, "the store's files take no writes"));
  const RankedLock lock(shared_->mutex, LockRank::Connection);
  // Closed before the new one opens: the engine keeps one shared memory of a file for all its connections in the
  // program, as the first one opened it, and a new connection beside one that opened read-only could only read.
  { const Connection closing = std::move(shared_->connection); }
  auto connection = connect(shared_->path, shared_->key);
  if (!connection) connection = connect(shared_->path, shared_->key);
  if (!connection) return zr_base::fail(std::move(connection.error()));
  const auto writes = check_writes(*connection);
  // Where it still cannot write, it reads as the one it replaces did.
  shared_->connection = std::move(*connection);
  return writes;
}

void Store::stop_check() const {
  auto& gate = shared_->gate;
  const std::lock_guard lock(gate.mutex);
  gate.stopped = true;
  if (gate.reading) gate.reading->interrupt();
}

Store::Writing Store::writing() const {
  auto& gate = shared_->gate;
  // Noted before the wait, which a thread that holds the connection would never see end.
  taking(LockRank::Writing);
  released(LockRank::Writing);
  std::unique_lock lock(gate.mutex);
  gate.changed.wait(lock, [&] { return !gate.checking; });
  ++gate.writing;
  return Writing(shared_);
}

Store::Writing::~Writing() {
  if (!shared_) return;
  auto& gate = shared_->gate;
  {
    const std::lock_guard lock(gate.mutex);
    --gate.writing;
  }
  gate.changed.notify_all();
  released(LockRank::Writing);
}

}  // namespace zr_store
