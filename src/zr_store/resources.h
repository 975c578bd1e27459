#pragma once

#include <span>

#include "zr_store/error.h"

/// Which table each of the server's resources fills, and how.
namespace zr_store::pull {

enum class ColumnKind { Text, Number, Bool, Timestamp, Json };

struct PullColumn {
  std::string_view key;
  ColumnKind kind = ColumnKind::Text;

  /// The key in snake case.
  std::string name() const;
};

struct PullTable {
  std::string_view resource;
  std::string_view table;
  /// The first is the id.
  std::span<const PullColumn> columns;
};

std::span<const PullTable> pull_tables();
Stored<PullTable> table_for(std::string_view resource);

}  // namespace zr_store::pull
