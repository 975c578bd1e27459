#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zr_store/connection.h"

/// What the searches hold of a table in memory, beside the connection that searches, for as long as the table is not
/// written again. Every write to such a table, from this connection or another, counts one more in `table_writes`: its
/// triggers count each row written, and a table pulled whole counts once; each store counts from a start of its own,
/// so that no count of one store is taken for another's. What is held is made on one state of the store, which may be
/// read on a connection of its own while the searches go on, and is taken only while the table's count is the one it
/// was made at.
namespace zr_store {

/// The count of the writes that `table` has had, from the store's own start; none for a table whose writes are not
/// counted.
Stored<std::optional<std::int64_t>> writes_to(Connection& connection, std::string_view table);

/// Runs `work` on one state of the store, which no other connection's write changes until it ends. Inside a transaction
/// it is a part of that one.
Stored<> reading_at_once(Connection& connection, const std::function<Stored<>()>& work);

/// What is held, and the count of the table's writes that it was made at.
template <class T>
struct Held {
  std::int64_t writes = 0;
  std::shared_ptr<const T> value;
  /// Taken from the store's copy of it, which then needs no writing again.
  bool from_copy = false;
};

/// What `make` makes of `table` on one state of the store, with that state's count; none for a table whose writes are
/// not counted, or inside a transaction that writes, whose writes may yet be undone and the count with them.
template <class T>
Stored<std::optional<Held<T>>> make_held(Connection& connection, std::string_view table,
                                         const std::function<Stored<T>(Connection&)>& make) {
  std::optional<Held<T>> made;
  ZR_TRY(reading_at_once(connection, [&]() -> Stored<> {
    const auto writes = ZR_TRY(writes_to(connection, table));
    if (!writes || connection.writing()) return {};
    made = Held<T>{*writes, std::make_shared<const T>(ZR_TRY(make(connection)))};
    return {};
  }));
  return made;
}

/// Kept beside the connection under `name`, in place of what was.
template <class T>
void keep_held(Connection& connection, const std::string& name, Held<T> held) {
  connection.held(name) = std::move(held);
}

/// What is kept under `name`, if it was made at the count of writes that `table` has now: else none, and nothing is
/// kept any longer. None either inside a transaction that writes. Called where no other connection's write can come
/// between it and what reads the held value after it (see `reading_at_once`).
template <class T>
Stored<std::shared_ptr<const T>> current_held(Connection& connection, std::string_view table, const std::string& name) {
  auto& kept = connection.held(name);
  const auto* found = std::any_cast<Held<T>>(&kept);
  if (!found || connection.writing()) return nullptr;
  const auto writes = ZR_TRY(writes_to(connection, table));
  if (writes && *writes == found->writes) return found->value;
  kept.reset();
  return nullptr;
}

}  // namespace zr_store
