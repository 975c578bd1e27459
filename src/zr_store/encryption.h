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
  /// Where the file went that the key did not open.
  std::optional<std::filesystem::path> aside = std::nullopt;
  /// Its first page alone did not verify: the key is the file's, and the file is damaged.
  bool first_page_damaged = false;
};

/// Gives the store's file and its log another name beside it, under the word and the moment; nothing is removed but
/// the index of shared memory, which the engine makes again.
Stored<std::filesystem::path> set_aside(const std::filesystem::path& path, std::string_view why);

/// Opens the file with its key, after converting a plain one or finishing a conversion that was interrupted.
/// At every moment of a conversion one whole copy of the data is on disk.
Stored<Prepared> prepare(const std::filesystem::path& path, const std::optional<StoreKey>& key);

}  // namespace zr_store::encryption
