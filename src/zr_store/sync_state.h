#pragma once

#include "zr_store/connection.h"

/// Where the pull of each resource stands.
namespace zr_store::sync_state {

struct SyncState {
  std::optional<std::string> cursor;
  /// Whose data the table holds. When the server names another, the table is pulled again from the start.
  std::optional<std::string> scope;
};

Stored<SyncState> read(Connection& connection, const std::string& resource);
Stored<> record_success(Connection& connection, const std::string& resource, const std::string& cursor,
                        std::uint64_t record_count, const std::string& scope);
/// What the last success recorded of the table's rows; none before one.
Stored<std::optional<std::uint64_t>> recorded_count(Connection& connection, const std::string& resource);
/// The cursor and scope of the last success stay.
Stored<> record_failure(Connection& connection, const std::string& resource);

}  // namespace zr_store::sync_state
