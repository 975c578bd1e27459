#include "zr_store/store.h"

#include <chrono>
#include <tuple>

#include <fmt/format.h>

#include "zr_base/log.h"
#include "zr_platform/files.h"
#include "zr_store/encryption.h"
#include "zr_store/migrations.h"
#include "zr_store/mirror.h"

namespace zr_store {
namespace {

namespace log = zr_base::log;
using encryption::EncryptionOutcome;

constexpr std::string_view target = "zr_store";

const std::string settings = fmt::format(
    "PRAGMA busy_timeout = 5000; PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA cache_size = -{};",
    cache_kib);

void log_outcome(EncryptionOutcome outcome, bool has_key, std::chrono::steady_clock::duration took) {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  switch (outcome) {
    case EncryptionOutcome::Created:
    case EncryptionOutcome::Opened: return;
    case EncryptionOutcome::Converted: return log::info(target, "the store is now encrypted", {{"millis", millis}});
    case EncryptionOutcome::SetAside: return log::error(target, "the store was set aside; a new one starts");
    case EncryptionOutcome::Unencrypted:
      if (has_key) return log::error(target, "the store stays plain", {{"millis", millis}});
      return log::warn(target, "no key: the store opens plain");
  }
}

Stored<> drop_staged_tables(Connection& connection) {
  const auto names =
      ZR_TRY(connection.rows("select name from sqlite_master where type = 'table' and name like ?1 escape '\\'",
                             {std::string(pull::staged_tables_pattern)}, [](Row& row) { return row.text(0); }));
  for (const auto& name : names) ZR_TRY(connection.execute(fmt::format(R"(drop table "{}")", name)));
  return {};
}

}  // namespace

Stored<Store> Store::open(const std::filesystem::path& path, const std::optional<StoreKey>& key) {
  // A failure shows when the file is opened.
  std::ignore = zr_platform::make_private_folders(path.parent_path());
  // Earlier builds made the store and its folder readable by all; a journal takes the mode of its store.
  for (const auto* suffix : {"", "-wal", "-shm", "-journal"}) {
    auto file = path;
    std::ignore = zr_platform::keep_from_others(file += suffix);
  }
  std::ignore = zr_platform::keep_from_others(path.parent_path());

  const auto started = std::chrono::steady_clock::now();
  auto [connection, outcome] = ZR_TRY(encryption::prepare(path, key));
  log_outcome(outcome, key.has_value(), std::chrono::steady_clock::now() - started);

  ZR_TRY(connection.batch(settings));
  ZR_TRY(migrate(connection, migration_files()));
  // What a pull cut off by the end of the process had kept of its answer. A store that is busy keeps it until the
  // next opening, rather than not opening.
  std::ignore = drop_staged_tables(connection);
  pull::remove_staged_files(path);
  return Store(std::move(connection));
}

}  // namespace zr_store
