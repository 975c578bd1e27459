/*
 * Keeps one row for each resource in `sync_metadata` and its cursor in `zr_cursors`, both keyed by
 * the resource. A success writes both, a failure only the first, and reading joins them, so that a
 * pull can go on from the last success whatever failed after it.
 */
#include "zr_store/sync_state.h"

#include <algorithm>

#include "zr_base/clock.h"

namespace zr_store::sync_state {

Stored<SyncState> read(Connection& connection, const std::string& resource) {
  // The cursor is given only where a success was recorded; a row that a failure made first has no
  // `last_synced_at`. The left join keeps the scope where no cursor is stored, and no row at all
  // gives an empty state.
  const auto state =
      ZR_TRY(connection.first_row("select case when last_synced_at is not null then cursor end, scope "
                                  "from sync_metadata left join zr_cursors using (resource) where resource = ?1",
                                  {resource}, [](Row& row) {
                                    return SyncState{row.optional_text(0), row.optional_text(1)};
                                  }));
  return state.value_or(SyncState{});
}

Stored<> record_success(Connection& connection, const std::string& resource, const std::string& cursor,
                        std::uint64_t record_count, const std::string& scope) {
  const auto now = zr_base::clock::now();
  // A cursor that reads as a timestamp dates the data itself; any other falls back to this
  // machine's clock, which `updated_at` takes in both cases.
  const auto synced_at = zr_base::clock::parse_timestamp(cursor).value_or(now);
  // SQLite integers are signed, so a count above INT64_MAX is held at that limit rather than
  // turning negative.
  const auto count = static_cast<std::int64_t>(std::min<std::uint64_t>(record_count, INT64_MAX));
  // One transaction, since a new cursor beside an old scope or count would describe a pull that
  // never was.
  return connection.transaction([&]() -> Stored<> {
    ZR_TRY(connection.execute(
        "insert into sync_metadata (resource, last_synced_at, last_sync_status, scope, record_count, updated_at) "
        "values (?1, ?2, 'ok', ?3, ?4, ?5) on conflict(resource) do update set "
        "last_synced_at = excluded.last_synced_at, last_sync_status = 'ok', scope = excluded.scope, "
        "record_count = excluded.record_count, updated_at = excluded.updated_at",
        {resource, unix_seconds(synced_at), scope, count, unix_seconds(now)}));
    return connection.execute(
        "insert into zr_cursors (resource, cursor) values (?1, ?2) "
        "on conflict(resource) do update set cursor = excluded.cursor",
        {resource, cursor});
  });
}

// A first failure stores a count of 0, which the test of `last_synced_at` keeps from passing for
// an empty table.
Stored<std::optional<std::uint64_t>> recorded_count(Connection& connection, const std::string& resource) {
  return connection.first_row(
      "select record_count from sync_metadata where resource = ?1 and last_synced_at is not null", {resource},
      [](Row& row) { return static_cast<std::uint64_t>(row.integer(0)); });
}

Stored<> record_failure(Connection& connection, const std::string& resource) {
  // Where the row exists, only the status and the time change.
  return connection.execute(
      "insert into sync_metadata (resource, last_sync_status, record_count, updated_at) values (?1, 'failed', 0, ?2) "
      "on conflict(resource) do update set last_sync_status = 'failed', updated_at = excluded.updated_at",
      {resource, unix_now()});
}

}  // namespace zr_store::sync_state
