#pragma once

#include "zr_base/json.h"
#include "zr_store/connection.h"
#include "zr_store/resources.h"

/// Writing the server's records into the tables that mirror them.
namespace zr_store::pull {

/// Whole or not at all; gives the table's row count. A record changes only the columns that it has keys for, and one
/// without an id is skipped.
Stored<std::uint64_t> apply_delta(Connection& connection, const PullTable& table,
                                  std::span<const zr_base::FreeJson> records, std::span<const std::string> removed_ids);
Stored<> clear_table(Connection& connection, const PullTable& table);
/// The parts of `apply_delta`, for a delta that is written as it arrives, inside a transaction of the caller's.
Stored<> write_records(Connection& connection, const PullTable& table, std::span<const zr_base::FreeJson> records);
Stored<> remove_records(Connection& connection, const PullTable& table, std::span<const std::string> ids);
Stored<std::uint64_t> count_rows(Connection& connection, const PullTable& table);

}  // namespace zr_store::pull
