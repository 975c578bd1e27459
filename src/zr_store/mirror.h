#pragma once

#include <bitset>
#include <functional>
#include <optional>

#include "zr_base/json.h"
#include "zr_store/connection.h"
#include "zr_store/removed_ids.h"
#include "zr_store/resources.h"

/// Writing the server's records into the tables that mirror them.
namespace zr_store::pull {

/// Whole or not at all; gives the table's row count. A record changes only the columns that it has keys for, and one
/// without an id is skipped.
Stored<std::uint64_t> apply_delta(Connection& connection, const PullTable& table,
                                  std::span<const zr_base::FreeJson> records, std::span<const std::string> removed_ids);
/// The same, with the removed ids of an answer read as it arrived.
Stored<std::uint64_t> apply_received_delta(Connection& connection, const PullTable& table,
                                           std::span<const zr_base::FreeJson> records, const RemovedIds& removed_ids);
Stored<> clear_table(Connection& connection, const PullTable& table);
/// Writes a delta of so many records and removed ids by `write`, inside the caller's transaction. Of the customers, a
/// delta of more than their sets can take apart by the customers written is written with the triggers that note each
/// of those set aside, and noted as a table written whole is, so that the sets are made again rather than mended:
/// noting each of 50,000 made their pull a fifteenth slower.
Stored<> write_delta(Connection& connection, const PullTable& table, std::uint64_t changes,
                     const std::function<Stored<>()>& write);
/// Replaces a table whole by `write`, inside the caller's transaction, with the triggers that keep other tables from
/// it set aside: what they keep is then made again from the whole table at once, as they would have made it row by
/// row, and they are put back. A kill at any point leaves the transaction, and so the triggers, as they were.
/// `ordered_with_rows`: `write` brings the table's rows from a table of the shape `definition_of` gives, with its
/// indexes filled and what that definition's triggers make there, which are then kept as they are; the indexes that
/// the definition leaves out are made once the rows are in.
Stored<> replace_whole(Connection& connection, const PullTable& table, const std::function<Stored<>()>& write,
                       bool ordered_with_rows = false);
/// How the store defines a table: the table first, then each of its indexes (of the customers, only those that hold a
/// key unique: the others are made after the copy), then the views and triggers that make what its rows bring with
/// them once pulled whole. What `Staged::shape_as` takes.
Stored<std::vector<std::string>> definition_of(Connection& connection, std::string_view table);
/// The removal of `apply_delta`, for a delta that is written as it arrives, inside a transaction of the caller's.
Stored<> remove_records(Connection& connection, const PullTable& table, const RemovedIds& ids);
/// Makes each product's price in each table, in the order of the price sorts, again from the prices as they are.
Stored<> remake_prices_in_order(Connection& connection);
Stored<std::uint64_t> count_rows(Connection& connection, const PullTable& table);

/// A whole table's records, converted as they arrive and kept in a file of their own, then written into theirs at
/// once as `apply_delta` would have written them: the same columns of each, in the order they came. The file has a
/// connection of its own while records are kept, so that keeping them never waits for the store.
class Staged {
 public:
  /// `file` is where the records are kept; `now` is the time of every record without its own.
  Staged(const PullTable& table, std::filesystem::path file, std::int64_t now);

  /// Records converted and not yet kept.
  struct Slice;

  /// Keeps the records of a table that replaces the store's whole in a table defined as the store's (`definition_of`),
  /// each written into it as into the store's emptied table. The store's table then takes it as it is, with its
  /// indexes made as the records came, rather than sorted once they are all there. Before any record is kept.
  void shape_as(std::vector<std::string> definition);
  void add(const zr_base::Json& record);
  /// Added and not yet kept.
  std::size_t waiting() const { return waiting_.size(); }
  /// Takes what waits, to be kept on another thread while more is added.
  Slice take_waiting();
  /// Writes the slice into the file, which the first call makes. Slices are kept one after the other, in the order
  /// they were taken, and never while the records are written.
  Stored<> keep(Slice& slice);
  /// Keeps what waits and lets go of the file, with the cache of its connection, once no more is added: the file waits
  /// until the store's connection reads it, while the tables before it are written.
  Stored<> close();
  /// Keeps what waits, and lets the store's connection read the file. Outside a transaction.
  Stored<> open_to(Connection& connection);
  /// Whether `write` brings the table's rows with its indexes filled, and what the definition's triggers make: the
  /// records were kept in a table of its definition. The store's table must then be empty.
  bool comes_ordered() const { return !definition_.empty() && made_; }
  /// Of every record added, into the table, once `open_to` the same connection.
  Stored<> write(Connection& connection);
  /// Whether, once `open_to` the store's connection, `write` makes what the records bring on a thread of its own, in a
  /// file attached beside: the transaction that writes must then lock it only once it reads it.
  bool makes_beside() const { return beside_opened_; }
  /// Whether the store's connection must let go of the file.
  bool opened() const { return opened_; }
  /// Removes the file, after the store's connection let go of it if it was opened to it. Outside a transaction.
  Stored<> drop(Connection* connection);

 private:
  /// By their places in the table's list.
  using ColumnSet = std::bitset<64>;
  /// Records one after the other that have the same columns.
  struct Run {
    ColumnSet chosen;
    std::int64_t first = 0, last = 0;
  };
  struct Waiting {
    ColumnSet chosen;
    Values values;
  };

  Stored<> make();
  /// Prices kept as they arrive bring each product's price in each table in the order of the price sorts, made on a
  /// thread of their own into a file beside while the store's connection copies the records.
  bool brings_prices_in_order() const;
  Stored<> open_beside(Connection& connection);
  std::string beside() const;
  std::string records() const;
  std::string shaped() const;
  Stored<> keep_shaped(std::vector<Waiting>& waiting);
  Stored<> write_shaped(Connection& connection);
  Stored<> upsert_each(Connection& connection, const std::vector<Waiting>& records);
  Stored<> keep(std::vector<Waiting>& waiting);

  const PullTable& table_;
  std::string name_;
  std::filesystem::path file_;
  std::int64_t now_;
  /// Made for this file alone, and never kept: what the file holds is of no use once the pull ends.
  std::string key_;
  std::optional<Connection> own_;
  bool made_ = false;
  bool opened_ = false;
  std::vector<Waiting> waiting_;
  std::vector<Run> runs_;
  /// Of a table that replaces the store's whole: see `shape_as`.
  std::vector<std::string> definition_;
  std::filesystem::path beside_file_;
  std::string beside_key_;
  std::optional<Connection> beside_;
  bool beside_opened_ = false;
};

struct Staged::Slice {
  std::vector<Waiting> records;
};

/// The tables of their own that records were kept in, inside the store, by a pull of an earlier version that then
/// ended with the process.
inline constexpr std::string_view staged_tables_pattern = "pull\\_arriving%";
/// Begins the names of the files beside the store that records are kept in while they arrive.
inline constexpr std::string_view staged_file_mark = "pull_arriving_";
/// Those that a pull cut off by the end of the process left beside this store.
void remove_staged_files(const std::filesystem::path& store);

}  // namespace zr_store::pull
