#pragma once

#include "zr_store/connection.h"
#include "zr_store/store_key.h"

namespace zr_store::encryption {

enum class EncryptionOutcome {
  Created,
  Opened,
  Converted,
  Unencrypted,  ///< There is no key, or the conversion failed.
  SetAside,     ///< The key does not open the file, which now has another name; the store is a new one.
};

struct Prepared {
  Connection connection;
  EncryptionOutcome outcome;
};

/// Opens the file with its key, after converting a plain one or finishing a conversion that was interrupted.
/// At every moment of a conversion one whole copy of the data is on disk.
Stored<Prepared> prepare(const std::filesystem::path& path, const std::optional<StoreKey>& key);

}  // namespace zr_store::encryption
