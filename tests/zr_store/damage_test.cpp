#include <fmt/format.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "support/store.h"
#include "zr_store/outbox.h"

namespace zr_store {
namespace {

using namespace testing;
using namespace zr_test;
namespace fs = std::filesystem;

/// What a damage does to a store that a killed program left: its file and its log as they were on disk.
struct Damage {
  const char* name;
  std::function<void(const fs::path& file)> harm;
  /// Whether opening sets the store aside, and whether as damaged rather than unopened by its key.
  bool set_aside, damaged;
};

void overwrite(const fs::path& file, std::uint64_t at, std::size_t count) {
  auto bytes = read_file(file);
  ASSERT_GE(bytes.size(), at + count) << file;
  for (std::size_t i = 0; i < count; ++i) bytes[at + i] = static_cast<char>(bytes[at + i] ^ (0x5a + i));
  write_file(file, bytes);
}

class DamagedStore : public Test {
 protected:
  /// One order waits and one was sent; drafts and the order in progress are kept; a log holds what came after.
  void leave_store_as_a_kill_would(const fs::path& into) {
    const auto path = into.parent_path() / "running" / "u.sqlite";
    const auto store = must(open_keyed(path));
    const auto queue = [&](const std::string& id) {
      must(store.run(outbox::enqueue, outbox::new_entry(id, zr_api::OutboxOperation::CreateOrder,
                                                        nlohmann::json{{"localOrderId", id}})));
      must(store.run(outbox::move_out_of_log));
    };
    queue("sent");
    must(store.run(outbox::mark_synced, std::string("sent")));
    for (int value = 0; value < 300; ++value)
      execute(store, fmt::format("insert into local_kv values ('mirror.{}', '{}', 0)", value, std::string(400, 'm')));
    queue("waiting");
    execute(store, "insert into local_kv values ('desktop.drafts', 'a draft', 0)");
    execute(store, "insert into local_kv values ('later', 'after the queued order', 0)");
    for (const auto* suffix : {"", "-wal"}) fs::copy_file(fs::path(path) += suffix, fs::path(into) += suffix);
  }

  static constexpr std::uintmax_t page = 4096;
  zr_test::TempDir folder;
};

TEST_F(DamagedStore, IsSetAsideWithWhatCouldBeReadCarriedOverAndTheRestNamedAsLost) {
  const Damage damages[] = {
      {"page 1 garbled", [](const fs::path& file) { overwrite(file, 1000, 64); }, true, false},
      {"file truncated", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }, true, true},
      {"64 bytes in a middle page",
       [](const fs::path& file) { overwrite(file, fs::file_size(file) / page / 2 * page + 1000, 64); }, true, true},
      {"64 bytes in the middle of the log",
       [](const fs::path& file) {
         const fs::path log = fs::path(file) += "-wal";
         overwrite(log, fs::file_size(log) / 2, 64);
       },
       false, false},
      {"the log's first frame garbled",
       [](const fs::path& file) { overwrite(fs::path(file) += "-wal", 32 + 24 + 100, 64); }, false, false},
  };
  for (const auto& damage : damages) {
    const auto copy = folder / damage.name / "u.sqlite";
    fs::create_directories(copy.parent_path());
    leave_store_as_a_kill_would(copy);
    damage.harm(copy);

    std::optional<SetAside> aside;
    const auto store = must(Store::open(copy, StoreKey::parse(store_key_digits), &aside));
    const auto waiting = column(store, "select id from local_outbox where status = 'pending'");
    const bool kept = waiting == std::vector<std::string>{"waiting"};
    fmt::print("| {} | {} | carried {} entries ({} waiting), {} values | lost {} entries{} | waiting order {} |\n",
               damage.name, aside ? (aside->damaged ? "set aside, damaged" : "set aside, unopened") : "opened",
               aside ? aside->entries_carried : 0, aside ? aside->pending_carried : 0,
               aside ? aside->values_carried : 0,
               aside ? (aside->entries_lost ? fmt::format("{}", *aside->entries_lost) : "unknown") : "0",
               aside && aside->values_lost ? ", values lost" : "", kept ? "kept" : "not kept");

    EXPECT_EQ(aside.has_value(), damage.set_aside) << damage.name;
    if (!aside) {
      // An order counts as queued once it is out of the log: a damaged log cannot take it.
      EXPECT_TRUE(kept) << damage.name;
      continue;
    }
    EXPECT_EQ(aside->damaged, damage.damaged) << damage.name;
    EXPECT_TRUE(fs::exists(aside->aside)) << damage.name << ": never removed";
    EXPECT_EQ(read_file(aside->aside).size() > 0, true) << damage.name;
    // Either the order waits in the new store, or it is told lost: never gone without a word.
    EXPECT_TRUE(kept || !aside->entries_lost || *aside->entries_lost > 0) << damage.name;
    EXPECT_EQ(aside->pending_carried, kept ? 1 : 0) << damage.name;
    // The new store is whole, and opens as it is at the next start.
    std::optional<SetAside> again;
    must(Store::open(copy, StoreKey::parse(store_key_digits), &again));
    EXPECT_FALSE(again) << damage.name;
  }
}

}  // namespace
}  // namespace zr_store
