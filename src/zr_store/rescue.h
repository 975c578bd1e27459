#pragma once

#include <filesystem>

#include "zr_store/connection.h"
#include "zr_store/store_key.h"

/// Reading a store file whose schema no longer opens: each page is decrypted and verified on its own, so the rows on
/// the pages that are whole can still be read, found by the shape of their table.
namespace zr_store::rescue {

struct Rescued {
  /// Rows of the outbox, in the order of its columns from the first on; a row written before a later column was added
  /// lacks it.
  std::vector<Values> outbox;
  /// Rows of the kept values: key, value, time written.
  std::vector<Values> kept_values;
  /// Whether any page verified with the key: else the key is not this file's, or nothing of it is left.
  bool key_fits = false;
  /// Whether a page that could have held rows of the outbox, or of the kept values, could not be read.
  bool outbox_lost = false, kept_values_lost = false;
};

/// The file and, when there is one, its log as it was when the program ended.
Rescued read_pages(const std::filesystem::path& file, const StoreKey& key);

/// Whether any page of the file, or of its log, verifies with the key: it stops at the first that does, so a file whose
/// first page alone is damaged is told quickly from one of another key.
bool key_fits(const std::filesystem::path& file, const StoreKey& key);

}  // namespace zr_store::rescue
