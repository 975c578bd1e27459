#pragma once

#include "zr_base/embedded.h"
#include "zr_store/connection.h"

namespace zr_store {

/// The files of migrations/, in order. Stores record their names, so a file is never renamed or changed.
zr_base::EmbeddedFiles migration_files();

/// Applies each migration that the store has not recorded, whole or not at all.
Stored<> migrate(Connection& connection, zr_base::EmbeddedFiles migrations);

}  // namespace zr_store
