/*
 * Keeps operations for the server as rows of local_outbox, each with a status of pending, synced
 * or failed, and an order's draft apart in local_kv under a key that ends in the entry's id. A row
 * comes in pending through enqueue, is read by pending, and leaves that state through mark_synced,
 * mark_failed or drop_pending. Row and draft have to change together: success removes the draft,
 * while failure leaves it for refused_drafts to find. A call that touches both does so in one
 * transaction. Synced rows stay as the memory that was_taken and holds_entry ask, until
 * forget_synced_before clears them.
 */
#include "zr_store/outbox.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "zr_api/types/drafts.h"
#include "zr_base/clock.h"
#include "zr_base/log.h"
#include "zr_base/record.h"
#include "zr_store/kv.h"

namespace zr_store::outbox {
namespace {

constexpr int busy_code = StoreError::busy_code;

/// Followed by the entry's id.
const std::string draft_key_prefix = "outbox.draft.";

/// They travel unseen: neither counted nor reported.
constexpr zr_api::OutboxOperation draft_operations[] = {zr_api::OutboxOperation::SaveOrderDraft,
                                                        zr_api::OutboxOperation::DeleteOrderDraft};

// Seconds outside the years 0 to 9999 become 0 and read as the start of 1970, so a damaged time
// cannot keep its entry from being sent. The range is checked before the multiplication, which
// then cannot overflow: 1741944413 becomes 1741944413000 ms, "2025-03-14T09:26:53.000Z".
std::string creation_text(std::int64_t seconds) {
  constexpr std::int64_t first_of_year_0 = -62'167'219'200, last_of_year_9999 = 253'402'300'799;
  const bool representable = seconds >= first_of_year_0 && seconds <= last_of_year_9999;
  return zr_base::clock::iso_timestamp(representable ? seconds * 1000 : 0);
}

}  // namespace

NewEntry new_entry(std::string id, zr_api::OutboxOperation operation, zr_base::Json payload) {
  return {.id = std::move(id),
          .operation = std::string(zr_base::enum_name(operation)),
          .payload = zr_base::FreeJson(std::move(payload))};
}

// Compares by name because the store holds operations as text; a name that matches no draft
// operation, even an unknown one, counts as an ordinary entry.
bool is_draft_operation(std::string_view operation) {
  return std::ranges::any_of(draft_operations,
                             [&](zr_api::OutboxOperation draft) { return zr_base::enum_name(draft) == operation; });
}

Stored<> enqueue(Connection& connection, const NewEntry& entry) {
  return connection.transaction([&]() -> Stored<> {
    // Only a failed row makes way. A synced row, or a pending one of another operation, stays and
    // makes the insert below fail on its id.
    ZR_TRY(connection.execute("delete from local_outbox where id = ?1 and status = 'failed'", {entry.id}));
    // In the same transaction as the row, so that an insert that fails takes the draft back too.
    if (entry.draft) ZR_TRY(kv::write(connection, draft_key_prefix + entry.id, entry.draft, zr_base::clock::now()));
    // The numbered parameters serve both statements below. The update leaves created_at alone, so
    // an entry confirmed again keeps its place in the order of pending; with 1 stored and 0 given,
    // may_be_at_server stays 1.
    const Values values{entry.id,
                        entry.operation,
                        entry.order_id ? Value(*entry.order_id) : Null{},
                        zr_base::json_text(*entry.payload),
                        unix_now(),
                        std::int64_t{entry.may_be_at_server}};
    // The same operation confirmed again before the server took it, as when the program ended before it could tell
    // that it was queued: it waits once, as last confirmed, and is still asked after if either copy says so.
    ZR_TRY(connection.execute(
        "update local_outbox set order_id = ?3, payload = ?4, updated_at = ?5, "
        "may_be_at_server = max(may_be_at_server, ?6) where id = ?1 and operation = ?2 and status = 'pending'",
        values));
    // changes() tells of the latest write on this connection, so no other write may come between
    // the update and this line.
    if (ZR_TRY(connection.integer("select changes()")) > 0) return {};
    return connection.execute(
        "insert into local_outbox (id, operation, order_id, status, payload, attempts, scheduled_at, created_at, "
        "updated_at, may_be_at_server) values (?1, ?2, ?3, 'pending', ?4, 0, ?5, ?5, ?5, ?6)",
        values);
  });
}

Stored<> move_out_of_log(Connection& connection) {
  // Emptied too: frames that stayed behind in the log would be read over the newer pages should the log be damaged.
  if (ZR_TRY(connection.integer("PRAGMA wal_checkpoint(TRUNCATE)")) != 0)
    return zr_base::fail(StoreError::sqlite(busy_code, "the write-ahead log is in use and was not emptied"));
  return {};
}

Stored<std::vector<OutboxRow>> pending(Connection& connection) {
  std::vector<OutboxRow> readable;
  std::vector<std::pair<std::string, std::string>> unreadable;
  ZR_TRY(connection.execute(
      "select entry.id, entry.operation, entry.order_id, entry.payload, entry.created_at, kept.value, "
      "entry.may_be_at_server "
      "from local_outbox entry left join local_kv kept on kept.key = ?1 || entry.id "
      "where entry.status = 'pending' order by entry.created_at, entry.id",
      {draft_key_prefix}, [&](Row& row) {
        auto payload = zr_base::parse_json(row.text(3));
        // Only noted here and marked after the query, so that the table is not updated while its
        // rows are still being read.
        if (!payload) return void(unreadable.emplace_back(row.text(0), payload.error()));
        readable.push_back({row.text(0), row.text(1), row.optional_text(2), zr_base::FreeJson(std::move(*payload)),
                            creation_text(row.integer(4)), row.optional_text(5), row.integer(6) != 0});
      }));
  for (const auto& [id, error] : unreadable) {
    zr_base::log::error("zr_store::outbox", "an outbox entry does not parse", {{"id", id}, {"error", error}});
    // If the marking fails, the whole call fails and the readable entries are not given either.
    ZR_TRY(mark_failed(connection, id, error));
  }
  return readable;
}

Stored<std::uint64_t> pending_count(Connection& connection) {
  std::uint64_t count = 0;
  ZR_TRY(connection.execute("select operation from local_outbox where status = 'pending'", {}, [&](Row& row) {
    if (!is_draft_operation(row.text(0))) ++count;
  }));
  return count;
}

// The draft has to go here: once forget_synced_before removes the row, a draft left behind would
// come up in orphaned_drafts as if its entry had been lost.
Stored<> mark_synced(Connection& connection, const std::string& id) {
  return connection.transaction([&]() -> Stored<> {
    ZR_TRY(kv::write(connection, draft_key_prefix + id, std::nullopt, zr_base::clock::now()));
    return connection.execute(
        "update local_outbox set status = 'synced', processed_at = ?2, last_error = null, updated_at = ?2 "
        "where id = ?1",
        {id, unix_now()});
  });
}

// Leaves the kept draft in place, which is how refused_drafts comes to offer it. An id without a
// row changes nothing and still succeeds.
Stored<> mark_failed(Connection& connection, const std::string& id, const std::string& error) {
  return connection.execute(
      "update local_outbox set status = 'failed', attempts = attempts + 1, last_attempt_at = ?2, last_error = ?3, "
      "updated_at = ?2 where id = ?1",
      {id, unix_now(), error});
}

Stored<> mark_not_at_server(Connection& connection, const std::string& id) {
  return connection.execute("update local_outbox set may_be_at_server = 0, updated_at = ?2 where id = ?1",
                            {id, unix_now()});
}

Stored<> set_aside(Connection& connection, const std::string& id, const std::optional<std::string>& new_id,
                   const std::string& reason) {
  const std::string key = draft_key_prefix + id;
  return connection.transaction([&]() -> Stored<> {
    const auto kept = ZR_TRY(
        connection.first_row("select value from local_kv where key = ?1", {key}, [](Row& row) { return row.text(0); }));
    // An entry without a draft is only marked failed.
    if (kept) {
      auto draft = zr_base::from_json_text<zr_api::Draft>(*kept);
      // Ends the transaction with nothing changed, so the entry stays pending.
      if (!draft) return zr_base::fail(StoreError::json(draft.error()));
      if (new_id) {
        // Only the id inside the draft changes, not the key: for entry "a" and new id "b", the
        // value under "outbox.draft.a" holds draft "b", and refused_drafts still finds it through
        // the failed entry "a".
        draft->id = *new_id;
        draft->may_be_at_server.reset();
        // A correction that the server took already: a draft of its own corrects nothing.
        draft->editing.reset();
        draft->refusal.reset();
      } else {
        draft->may_be_at_server = true;
      }
      ZR_TRY(kv::write(connection, key, zr_base::to_json_text(*draft), zr_base::clock::now()));
    }
    return mark_failed(connection, id, reason);
  });
}

Stored<std::int64_t> note_failed_look_up(Connection& connection, const std::string& id, const std::string& error) {
  ZR_TRY(connection.execute(
      "update local_outbox set attempts = attempts + 1, last_attempt_at = ?2, last_error = ?3, updated_at = ?2 "
      "where id = ?1 and status = 'pending'",
      {id, unix_now(), error}));
  // The maximum over no rows is null, hence 0 for an unknown id. An entry that is no longer
  // pending gives its attempts uncounted.
  return connection.integer("select coalesce(max(attempts), 0) from local_outbox where id = ?1", {id});
}

Stored<bool> mark_as_pushed(Connection& connection, const OutboxRow& pushed,
                            const std::optional<std::string>& refusal) {
  const auto stored =
      ZR_TRY(connection.first_row("select payload from local_outbox where id = ?1 and status = 'pending'", {pushed.id},
                                  [](Row& row) { return row.text(0); }));
  // A missing entry becomes an error here, so that it takes the same way out as a payload that
  // does not parse or differs. Payloads are compared as parsed values, not as text; one confirmed
  // again with an equal payload still takes the verdict.
  const auto payload = stored ? zr_base::parse_json(*stored) : zr_base::fail("no pending entry");
  if (!payload || *payload != *pushed.payload) return false;
  ZR_TRY(refusal ? mark_failed(connection, pushed.id, *refusal) : mark_synced(connection, pushed.id));
  return true;
}

Stored<bool> was_taken(Connection& connection, const std::string& id) {
  return connection.integer("select count(*) from local_outbox where id = ?1 and status = 'synced'", {id})
      .map([](std::int64_t count) { return count > 0; });
}

// A failed entry does not count, since enqueue lets a new one take its id.
Stored<bool> holds_entry(Connection& connection, const std::string& id) {
  return connection.integer("select count(*) from local_outbox where id = ?1 and status in ('pending', 'synced')", {id})
      .map([](std::int64_t count) { return count > 0; });
}

Stored<> drop_pending(Connection& connection, const std::string& id) {
  return connection.transaction([&]() -> Stored<> {
    ZR_TRY(connection.execute("delete from local_outbox where id = ?1 and status = 'pending'", {id}));
    // No pending row was removed, so the draft stays: it may belong to a failed entry, whose draft
    // is still to be offered.
    if (ZR_TRY(connection.integer("select changes()")) == 0) return {};
    return kv::write(connection, draft_key_prefix + id, std::nullopt, zr_base::clock::now());
  });
}

// Once a row is gone, was_taken and holds_entry answer false for its id, so `seconds` sets how
// long a repeat is still recognised.
Stored<> forget_synced_before(Connection& connection, std::int64_t seconds) {
  return connection.execute("delete from local_outbox where status = 'synced' and processed_at < ?1", {seconds});
}

// The inner join leaves out failed entries that have no draft, and those whose kept value was
// already removed.
Stored<std::vector<RefusedDraft>> refused_drafts(Connection& connection) {
  return connection.rows(
      "select kept.key, kept.value from local_outbox entry join local_kv kept on kept.key = ?1 || entry.id "
      "where entry.status = 'failed' order by entry.created_at, entry.id",
      {draft_key_prefix}, [](Row& row) {
        return RefusedDraft{row.text(0), row.text(1)};
      });
}

Stored<std::vector<RefusedDraft>> orphaned_drafts(Connection& connection) {
  // The prefix holds neither of the pattern's wildcards.
  return connection.rows(
      "select kept.key, kept.value from local_kv kept where kept.key like ?1 || '%' and not exists "
      "(select 1 from local_outbox entry where ?1 || entry.id = kept.key) order by kept.updated_at, kept.key",
      {draft_key_prefix}, [](Row& row) {
        return RefusedDraft{row.text(0), row.text(1)};
      });
}

}  // namespace zr_store::outbox
