/*
 * Opens the store's database with its key, first converting a plain file or completing a
 * conversion that stopped halfway. Progress is kept only in file names: the store's path, its
 * `.enc` copy and its `.plain` source. `prepare` settles leftovers of these before it looks at the
 * header, then opens, converts or creates. A file that is not a database under its key is renamed,
 * and `prepare` runs again on what remains. A failed conversion falls back to the plain file.
 */
#include "zr_store/encryption.h"

#include <sqlite3.h>

#include <fstream>

#include "zr_base/clock.h"
#include "zr_base/log.h"
#include "zr_base/path.h"
#include "zr_base/text.h"
#include "zr_platform/files.h"
#include "zr_store/rescue.h"

namespace zr_store::encryption {
namespace {

namespace log = zr_base::log;
using Path = std::filesystem::path;
using zr_base::fail;

constexpr std::string_view target = "zr_store::encryption";
// The length is given because the header ends in a zero byte: a view built without it would stop
// at 15 characters, not 16.
constexpr std::string_view plain_header("SQLite format 3\0", 16);
/// What no pull can bring back.
constexpr const char* counted_tables[] = {"local_outbox",       "orders",   "order_items",  "order_payment_terms",
                                          "proposed_customers", "local_kv", "zr_migrations"};

enum class FileState { Missing, Plain, Encrypted };

// Judges by the first 16 bytes alone. A file that is shorter or cannot be read counts as missing,
// and any other header counts as encrypted, whatever the file really holds.
FileState file_state(const Path& path) {
  std::string header(plain_header.size(), '\0');
  if (!std::ifstream(path, std::ios::binary).read(header.data(), header.size())) return FileState::Missing;
  return header == plain_header ? FileState::Plain : FileState::Encrypted;
}

Path with_suffix(Path path, std::string_view suffix) { return path += suffix; }
Path encrypted_copy(const Path& path) { return with_suffix(path, ".enc"); }
Path plain_source(const Path& path) { return with_suffix(path, ".plain"); }

bool is_there(const Path& path) {
  std::error_code counts_as_absent;
  return std::filesystem::exists(path, counts_as_absent);
}

/// Unlike `file_state`, this does not take a file that cannot be read just now for a missing one.
bool holds_nothing(const Path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // An error other than a missing file answers false, so recovery moves no copy over a file it
  // could not examine. 15 bytes hold nothing, 16 do.
  return error ? error == std::errc::no_such_file_or_directory : size < plain_header.size();
}

void remove_file(const Path& path) {
  std::error_code error;
  if (is_there(path)) std::filesystem::remove(path, error);
  if (error)
    log::warn(target, "a store's file was not removed", {{"error", error.message()}, {"path", zr_base::to_utf8(path)}});
}

void remove_side_files(const Path& path) {
  for (const auto suffix : {"-wal", "-shm", "-journal"}) remove_file(with_suffix(path, suffix));
}

void remove_database(const Path& path) {
  remove_file(path);
  remove_side_files(path);
}

Stored<> move_file(const Path& from, const Path& to) {
  return zr_platform::move_file(from, to).map_error(StoreError::task);
}

Stored<> put_in_place(const Path& copy, const Path& path, std::string_view warning) {
  // A log left by an earlier file of this name must go before the copy arrives, or SQLite could
  // take it for the copy's own.
  remove_side_files(path);
  ZR_TRY(move_file(copy, path));
  log::warn(target, warning);
  return {};
}

Stored<> recover_interrupted_conversion(const Path& path) {
  if (!holds_nothing(path)) {
    // The plain file still has its own name, so an encrypted copy beside it may be half written;
    // it is dropped and the conversion starts over.
    if (file_state(path) == FileState::Plain) remove_database(encrypted_copy(path));
    return {};
  }
  // With the store's name empty, `convert` may have stopped between its two renames. The copy was
  // complete before the first, so it is preferred to the plain source.
  if (file_state(encrypted_copy(path)) == FileState::Encrypted)
    return put_in_place(encrypted_copy(path), path, "the store's encrypted copy was put in place");
  if (!holds_nothing(plain_source(path)))
    return put_in_place(plain_source(path), path, "the store's plain copy was put in place");
  return {};
}

Stored<std::int64_t> count_rows(Connection& connection, std::string_view schema, std::string_view table) {
  return connection.integer(fmt::format(R"(select count(*) from "{}"."{}")", schema, table));
}

Stored<> compare_row_counts(Connection& connection) {
  for (const char* table : counted_tables) {
    // A table that the source does not have is skipped, since counting its rows would be an error.
    if (!ZR_TRY(
            connection.integer("select count(*) from main.sqlite_master where type = 'table' and name = ?1", {table})))
      continue;
    const auto in_source = ZR_TRY(count_rows(connection, "main", table));
    const auto in_copy = ZR_TRY(count_rows(connection, "encrypted", table));
    if (in_copy != in_source)
      return fail(
          StoreError::task(fmt::format("the encrypted copy holds {} rows of {}, not {}", in_copy, table, in_source)));
  }
  return {};
}

Stored<> write_encrypted_copy(const Path& path, const StoreKey& key) {
  auto source = ZR_TRY(Connection::open(path));
  // The log is removed after the copy, so all it holds must be in the file first.
  if (ZR_TRY(source.integer("PRAGMA wal_checkpoint(TRUNCATE)")))
    return fail(StoreError::sqlite(SQLITE_BUSY, sqlite3_errstr(SQLITE_BUSY)));
  ZR_TRY(source.execute("ATTACH DATABASE ?1 AS encrypted KEY ?2",
                        {zr_base::to_utf8(encrypted_copy(path)), key.raw_form()}));
  ZR_TRY(source.execute("select sqlcipher_export('encrypted')"));
  ZR_TRY(compare_row_counts(source));
  return source.batch("DETACH DATABASE encrypted;");
}

// The copy is written and compared before the source gives up its name. Stopped after the first
// rename, the disk holds `.plain` and `.enc` but nothing under the store's name, a state that
// `recover_interrupted_conversion` completes.
Stored<> convert(const Path& path, const StoreKey& key) {
  ZR_TRY(write_encrypted_copy(path, key));
  ZR_TRY(move_file(path, plain_source(path)));
  remove_side_files(path);
  return move_file(encrypted_copy(path), path);
}

Stored<Prepared> open_plain(const Path& path) {
  auto connection = ZR_TRY(Connection::open(path));
  return Prepared{std::move(connection), EncryptionOutcome::Unencrypted};
}

Stored<Prepared> open_with_key(const Path& path, const StoreKey& key, EncryptionOutcome outcome) {
  auto connection = ZR_TRY(Connection::open(path));
  ZR_TRY(connection.batch(fmt::format(R"(PRAGMA key = "{}";)", key.raw_form())));
  // Setting the key does not test it; this first read does, and a wrong key fails here with
  // `SQLITE_NOTADB`. Only after it may the plain source be removed.
  ZR_TRY(connection.integer("select count(*) from sqlite_master"));
  remove_file(plain_source(path));
  return Prepared{std::move(connection), outcome};
}

Stored<Prepared> convert_and_open(const Path& path, const StoreKey& key) {
  const auto converted = convert(path, key);
  if (converted) return open_with_key(path, key, EncryptionOutcome::Converted);

  log::error(target, "the store was not encrypted; it stays plain for now", {{"error", converted.error().text}});
  // A failure after the first rename leaves the store's name empty, so the plain source gets it
  // back before the encrypted copy is deleted.
  if (holds_nothing(path)) ZR_TRY(move_file(plain_source(path), path));
  remove_database(encrypted_copy(path));
  return open_plain(path);
}

/// Named after the current second, or the first later one that no other file is named after.
Path aside_path(const Path& path, std::string_view why) {
  // The name keeps eight digits of the date and six of the time, nothing finer than a second, so a
  // step of 1000 milliseconds is the least that changes it.
  for (auto moment = zr_base::clock::now();; moment += 1000) {
    const auto digits = zr_base::text::ascii_digits(zr_base::clock::iso_timestamp(moment));
    auto aside = with_suffix(path, fmt::format(".{}-{}T{}", why, digits.substr(0, 8), digits.substr(8, 6)));
    if (!is_there(aside)) return aside;
  }
}

Stored<Prepared> open_or_set_aside(const Path& path, const StoreKey& key) {
  auto opened = open_with_key(path, key, EncryptionOutcome::Opened);
  // A busy file or a failing disk says nothing about the key.
  if (opened || opened.error().sqlite_code != SQLITE_NOTADB) return opened;

  // The file's first page is what the key is tried on: a damaged one reads as another key's, and the other pages tell.
  const bool damaged = rescue::key_fits(path, key);
  if (damaged)
    log::error(target, "the store's first page is damaged; the rest of it opens with its key",
               {{"error", opened.error().text}});
  else
    log::error(target, "the store does not open with its key", {{"error", opened.error().text}});
  const auto aside = ZR_TRY(set_aside(path, damaged ? "damaged" : "orphan"));
  // The plain source of a conversion may still be there, and is then the store again.
  auto next = ZR_TRY(prepare(path, key));
  // A plain source found by the second run is reported as converted, and that stays; only a store
  // begun empty becomes `SetAside`.
  if (next.outcome == EncryptionOutcome::Created) next.outcome = EncryptionOutcome::SetAside;
  next.aside = aside;
  next.first_page_damaged = damaged;
  return next;
}

}  // namespace

Stored<Path> set_aside(const Path& path, std::string_view why) {
  const auto aside = aside_path(path, why);
  ZR_TRY(move_file(path, aside));
  std::error_code usually_absent;
  // The log may hold commits that the main file lacks, so it follows under the matching new name.
  std::filesystem::rename(with_suffix(path, "-wal"), with_suffix(aside, "-wal"), usually_absent);
  remove_side_files(path);
  // Named for why, where the key is what is gone: the file's own pages may be whole.
  log::error(target, why == "orphan" ? "the store's key is gone; it was set aside" : "the store was set aside",
             {{"aside", zr_base::to_utf8(aside)}});
  return aside;
}

Stored<Prepared> prepare(const Path& path, const std::optional<StoreKey>& key) {
  ZR_TRY(recover_interrupted_conversion(path));
  const auto state = file_state(path);
  if (state == FileState::Encrypted) {
    // Without a key nothing can be told about the file, so it keeps its name and the caller gets
    // an error.
    if (!key) return fail(StoreError::task("the store is encrypted and its key could not be read"));
    return open_or_set_aside(path, *key);
  }
  // With no key a new store starts plain too; a later run with a key converts it.
  if (!key) return open_plain(path);
  return state == FileState::Plain ? convert_and_open(path, *key)
                                   : open_with_key(path, *key, EncryptionOutcome::Created);
}

}  // namespace zr_store::encryption
