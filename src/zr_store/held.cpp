/*
 * Reads a table's write count and runs work in one transaction, so that what is read and its count
 * agree.
 */
#include "zr_store/held.h"

namespace zr_store {

Stored<std::optional<std::int64_t>> writes_to(Connection& connection, std::string_view table) {
  auto* const count = ZR_TRY(connection.cached("select writes from table_writes where name = ?1"));
  std::optional<std::int64_t> writes;
  ZR_TRY(count->run({std::string(table)}, [&](Row& row) { writes = row.integer(0); }));
  return writes;
}

Stored<> reading_at_once(Connection& connection, const std::function<Stored<>()>& work) {
  if (connection.in_transaction()) return work();
  auto result = connection.batch("begin").and_then(work).and_then([&] { return connection.batch("commit"); });
  // Reached when any of the three steps fails, so that a transaction begun here is not left open.
  if (!result) connection.roll_back();
  return result;
}

}  // namespace zr_store
