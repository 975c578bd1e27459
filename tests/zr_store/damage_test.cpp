#include <fmt/format.h>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "support/log_capture.h"
#include "support/store.h"
#include "zr_store/outbox.h"
#include "zr_store/rescue.h"

namespace zr_store {
namespace {

using namespace testing;
using namespace zr_test;
namespace fs = std::filesystem;

/// What a damage does to a store that a killed program left: its file and its log as they were on disk.
struct Damage {
  const char* name;
  /// Given the page on which the outbox's rows stand.
  std::function<void(const fs::path& file, std::uintmax_t outbox_page)> harm;
  bool set_aside;
  /// Whether the waiting order reaches the new store, and else how many queued orders the user is told of as lost.
  bool order_carried;
  std::optional<std::int64_t> queued_lost;
  /// Whether the saved drafts do, which the log alone held.
  bool drafts_carried;
  /// As it opens, else by the check of the whole store after it.
  bool at_opening = true;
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
  /// Gives the page that the outbox's rows stand on.
  std::uintmax_t leave_store_as_a_kill_would(const fs::path& into) {
    const auto path = into.parent_path() / "running" / "u.sqlite";
    const auto store = must(open_keyed(path));
    const auto queue = [&](const std::string& id) {
      auto entry = outbox::new_entry(id, zr_api::OutboxOperation::CreateOrder, nlohmann::json{{"localOrderId", id}});
      entry.order_id = id;
      must(store.run(outbox::enqueue, entry));
      must(store.run(outbox::move_out_of_log));
    };
    queue("sent");
    must(store.run(outbox::mark_synced, std::string("sent")));
    for (int value = 0; value < 300; ++value)
      execute(store, fmt::format("insert into local_kv values ('mirror.{}', '{}', 0)", value, std::string(400, 'm')));
    queue("waiting");
    execute(store, "insert into local_kv values ('desktop.drafts', 'a draft', 0)");
    execute(store, "insert into local_kv values ('later', 'after the queued order', 0)");
    const auto outbox_page =
        std::stoull(column(store, "select rootpage from sqlite_master where name = 'local_outbox'")[0]);
    customers_page = std::stoull(column(store, "select rootpage from sqlite_master where name = 'sk_customers'")[0]);
    for (const auto* suffix : {"", "-wal"}) fs::copy_file(fs::path(path) += suffix, fs::path(into) += suffix);
    return outbox_page;
  }

  static constexpr std::uintmax_t page = 4096;
  zr_test::TempDir folder;
  /// Where the customers' rows stand.
  std::uintmax_t customers_page = 0;
};

TEST_F(DamagedStore, IsSetAsideWithWhatCouldBeReadCarriedOverAndTheRestNamedAsLost) {
  const auto log_of = [](const fs::path& file) { return fs::path(file) += "-wal"; };
  const Damage damages[] = {
      {"page 1 garbled", [](const fs::path& file, auto) { overwrite(file, 1000, 64); }, true, true, 0, true},
      {"file truncated", [](const fs::path& file, auto) { fs::resize_file(file, fs::file_size(file) / 2); }, true, true,
       0, true},
      // A page that no opening reads, where what a pull brings back stands.
      {"64 bytes in a page of the customers",
       [&](const fs::path& file, auto) { overwrite(file, (customers_page - 1) * page + 1000, 64); }, true, true, 0,
       true, false},
      {"64 bytes in the middle of the log",
       [&](const fs::path& file, auto) { overwrite(log_of(file), fs::file_size(log_of(file)) / 2, 64); }, false, true,
       0, false},
      {"the log's first frame garbled", [&](const fs::path& file, auto) { overwrite(log_of(file), 32 + 24 + 100, 64); },
       false, true, 0, false},
      // The sent order stood on the same page: only the one that waited is told of.
      {"the outbox's page garbled",
       [](const fs::path& file, std::uintmax_t outbox) { overwrite(file, (outbox - 1) * page + 1000, 64); }, true,
       false, 1, true},
      {"page 1 garbled and the file cut to half",
       [](const fs::path& file, auto) {
         overwrite(file, 1000, 64);
         fs::resize_file(file, fs::file_size(file) / 2);
       },
       true, true, std::nullopt, true},
      // Without the log or the file's header, nothing but the pages that point past the end tells that pages are gone.
      {"page 1 garbled, the log gone and the file cut to half where a page ends",
       [&](const fs::path& file, auto) {
         overwrite(file, 1000, 64);
         fs::remove(log_of(file));
         fs::resize_file(file, fs::file_size(file) / page / 2 * page);
       },
       true, true, std::nullopt, false},
      // Cut where a page ends. The log holds the newer version of the last page, so that the store reads whole.
      {"the file cut by its last page",
       [](const fs::path& file, auto) { fs::resize_file(file, fs::file_size(file) - page); }, false, true, 0, false},
      // Nothing of the outbox is left, nor any count of it: the order is told of as it may be lost.
      {"the file cut to its first page", [](const fs::path& file, auto) { fs::resize_file(file, page); }, true, false,
       std::nullopt, true},
  };
  for (const auto& damage : damages) {
    const auto copy = folder / damage.name / "u.sqlite";
    fs::create_directories(copy.parent_path());
    damage.harm(copy, leave_store_as_a_kill_would(copy));

    std::optional<SetAside> aside;
    LogCapture log;
    const auto store = must(Store::open(copy, StoreKey::parse(store_key_digits), &aside));
    EXPECT_THAT(log.take(), Not(Contains("the store does not open with its key"))) << damage.name;
    const bool at_opening = aside.has_value();
    if (!aside) aside = must(store.check_whole());
    const auto waiting = column(store, "select id from local_outbox where status = 'pending'");
    const bool kept = waiting == std::vector<std::string>{"waiting"};
    const bool drafts = !column(store, "select value from local_kv where key = 'desktop.drafts'").empty();
    fmt::print(
        "| {} | {} | carried {} entries ({} waiting), {} values | lost {} queued{} | waiting order {} |\n", damage.name,
        aside ? fmt::format("set aside {}, {}", at_opening ? "at opening" : "by the whole check",
                            aside->damaged ? "damaged" : "unopened")
              : "opened",
        aside ? aside->entries_carried : 0, aside ? aside->pending_carried : 0, aside ? aside->values_carried : 0,
        aside ? (aside->entries_lost ? fmt::format("{}", *aside->entries_lost) : "unknown") : "0",
        aside && aside->values_lost ? ", values lost" : "", kept ? "kept" : "not kept");

    EXPECT_EQ(aside.has_value(), damage.set_aside) << damage.name;
    EXPECT_EQ(kept, damage.order_carried) << damage.name;
    if (!aside) {
      // An order counts as queued once it is out of the log: a damaged log cannot take it.
      EXPECT_TRUE(kept) << damage.name;
      continue;
    }
    EXPECT_EQ(at_opening, damage.at_opening) << damage.name;
    // The key opens every page that is whole, so each of these is told as damage, never as a key that is gone.
    EXPECT_TRUE(aside->damaged) << damage.name;
    EXPECT_TRUE(fs::exists(aside->aside)) << damage.name << ": never removed";
    EXPECT_THAT(aside->aside.filename().string(), MatchesRegex(R"(u\.sqlite\.damaged-20......T......)")) << damage.name;
    EXPECT_EQ(read_file(aside->aside).size() > 0, true) << damage.name;
    EXPECT_EQ(aside->entries_lost, damage.queued_lost) << damage.name;
    EXPECT_EQ(aside->pending_carried, kept ? 1 : 0) << damage.name;
    // What was carried counts as queued in the new store too: out of its log, where damage to the log cannot take it.
    if (kept) {
      EXPECT_EQ(fs::file_size(fs::path(copy) += "-wal"), 0u) << damage.name;
    }
    EXPECT_EQ(drafts, damage.drafts_carried) << damage.name;
    // Never sent twice: what was sent stays sent.
    EXPECT_EQ(column(store, "select id from local_outbox where status = 'synced'"),
              damage.order_carried ? std::vector<std::string>{"sent"} : std::vector<std::string>{})
        << damage.name;
    // The new store is whole, and opens as it is at the next start.
    std::optional<SetAside> again;
    const auto reopened = must(Store::open(copy, StoreKey::parse(store_key_digits), &again));
    EXPECT_FALSE(again) << damage.name;
    EXPECT_FALSE(must(reopened.check_whole())) << damage.name;
  }
}

// Where the schema is gone, the kept values are found by their shape on every page, and an old page may still hold an
// earlier copy of one: the copy written last is the one carried, whichever page is read first.
TEST_F(DamagedStore, CarriesTheLatestOfTwoCopiesOfAKeptValueFoundByItsShape) {
  for (const bool older_beside : {true, false}) {
    const auto path = folder / (older_beside ? "older beside" : "newer beside") / "u.sqlite";
    {
      const auto store = must(open_keyed(path));
      execute(store, "create table beside (key text not null, value text not null, written_at integer not null)");
      const auto [kept, beside] = older_beside ? std::pair{"newer", "older"} : std::pair{"older", "newer"};
      const auto at = [](std::string_view copy) { return copy == "newer" ? 2000 : 1000; };
      execute(store, fmt::format("insert into local_kv values ('desktop.drafts', '{}', {})", kept, at(kept)));
      execute(store, fmt::format("insert into beside values ('desktop.drafts', '{}', {})", beside, at(beside)));
      execute(store, "pragma wal_checkpoint(truncate)");
    }
    overwrite(path, 1000, 64);

    const auto rescued = rescue::read_pages(path, *StoreKey::parse(store_key_digits));
    std::vector<std::string> drafts;
    for (const auto& row : rescued.kept_values)
      if (std::get<std::string>(row[0]) == "desktop.drafts") drafts.push_back(std::get<std::string>(row[1]));
    EXPECT_EQ(drafts, std::vector<std::string>{"newer"}) << (older_beside ? "older beside" : "newer beside");
  }
}

}  // namespace
}  // namespace zr_store
