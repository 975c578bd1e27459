// ZR_KILLS=200 gives the long form, and ZR_KILLS_SEED other choices.

#include <random>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "processes/kills.h"
#include "support/orders.h"
#include "support/store.h"
#include "zr_base/path.h"
#include "zr_base/record.h"
#include "zr_offline/drafts/drafts.h"
#include "zr_offline/store.h"
#include "zr_offline/sync.h"
#include "zr_offline/user_store.h"
#include "zr_platform/process.h"
#include "zr_store/migrations.h"

namespace zr_desktop {
namespace {

using namespace testing;
using namespace zr_test;
namespace outbox = zr_store::outbox;
using Ids = std::set<std::string>;
using Figures = std::map<std::string, std::size_t>;

using namespace kills;

// Each machine goes through these in order, on the same file. Encrypting and migrating come first,
// as they have work only while the file is still plain and behind.
constexpr Moment moments_of_a_machine[] = {conversion, migration, migration, pull,     queueing,
                                           verdict,    keeping,   pull,      queueing, anywhere};

/// One store, from an earlier version's plain file through its kills to the last sync.
class Machine {
 public:
  explicit Machine(unsigned seed) : random_(seed) { make_older_store(); }

  // One run of the order taker, ended by a kill. What it reported is added to `told_`, which grows
  // over all runs and is checked only after the last.
  void kill_at(const Moment& moment) {
    SCOPED_TRACE(moment.name);
    // Faults that the previous run did not use up must not mix with the new ones.
    office_.heal();
    script_faults(office_, random_, {"orders.syncPush", "orders.syncPull"});
    office_.new_scope();
    auto taker = start_taker(moment);
    bool opened = false;
    ASSERT_TRUE(kill_after_cue(taker, random_, std::chrono::microseconds(2000),
                               [&](const std::string& word, const std::string& id) {
                                 // Stays true once heard, also when the line is only read after
                                 // the kill.
                                 opened = opened || word == "opened";
                                 told_[word].insert(id);
                               }))
        << "the order taker ended by itself";
    // A kill meant for the opening has missed its moment if the store was already reported open.
    EXPECT_FALSE(moment.while_opening && opened);
  }

  // Opens the store in this process, with the key that the killed runs used, and must come after
  // the last kill. The server is healed first, so that whatever remains in the outbox can reach
  // it.
  void sync_and_check(Figures& figures) {
    office_.heal();
    const Backend backend{client_of(office_), zr_offline::open_store(path_, store_key_digits)};
    ASSERT_TRUE(backend.store);
    const auto& database = backend.store->database;
    sync_until_empty(backend);
    expect_whole(database);
    check_orders_and_drafts(backend, figures);
    check_catalogue(database);
  }

 private:
  void make_older_store() {
    auto connection = must(zr_store::Connection::open(path_));
    // Applies one to eight migrations: a draw of 10 gives 1 + 10 % 8 = 3. At least one is needed,
    // since the insert below requires the outbox table.
    must(zr_store::migrate(connection, zr_store::migration_files().first(1 + random_() % 8)));
    // As an older build queued it, in the columns that its outbox had.
    must(connection.execute(
        "insert into local_outbox (id, operation, order_id, status, payload, attempts, scheduled_at, created_at, "
        "updated_at) values ('older', 'create_order', null, 'pending', ?1, 0, unixepoch(), unixepoch(), unixepoch())",
        {zr_base::json_text(zr_base::to_json(order_of_mugs("older")))}));
    // Counted as reported, so that the final check demands this order at the server like any other
    // queued one.
    told_["queued"].insert("older");
  }

  zr_platform::Child start_taker(const Moment& moment) {
    constexpr unsigned longest_grace = 12;
    // The elements of a braced list are evaluated from left to right, so the draws keep their
    // order and a seed repeats the run. For a moment within 300, a draw of 605 gives 1 + 605 % 300
    // = 6, the sixth matching statement.
    return must(zr_platform::Child::start(
        {zr_base::to_path(ZR_PROGRAM),
         {zr_base::to_utf8(path_), store_key_digits, office_.url(), office_.token(), std::to_string(random_()),
          moment.sql, std::to_string(1 + random_() % moment.within), std::to_string(random_() % longest_grace)}}));
  }

  void check_orders_and_drafts(const Backend& backend, Figures& figures) {
    Ids taken, saved;
    for (const auto& order : office_.orders()) taken.insert(order.id);
    for (const auto& draft : zr_offline::drafts::list_drafts(backend)) saved.insert(draft.id);

    for (const char* told : {"sent", "known"})
      for (const auto& id : told_[told]) EXPECT_THAT(taken, Contains(id));
    for (const auto& id : told_["saved"]) EXPECT_THAT(saved, Contains(id));
    // A queued order may end in one of two places: an id that begins with "refusable" must be back
    // among the drafts, any other, such as "older", must be at the server.
    for (const auto& id : told_["queued"]) {
      const bool refused = id.starts_with("refusable");
      EXPECT_THAT(refused ? saved : taken, Contains(id));
      figures["queued, refused and back as a draft"] += refused;
    }
    // The server tells a repeat by the operation's id, so an order must never travel under another.
    for (const auto& call : office_.received("orders.syncPush"))
      for (const auto& pushed : call.input->at("operations"))
        if (pushed.at("operation") == "create_order") {
          EXPECT_EQ(pushed.at("localId"), pushed.at("payload").at("localOrderId"));
        }

    // Sizes of sets, so an id reported in several runs counts once for each word.
    for (const char* report : {"sent", "known", "queued", "refused", "failed", "saved"})
      figures[fmt::format("reported {}", report)] += told_[report].size();
    figures["orders at the server"] += taken.size();
  }

  /// Against a store whose only pull was left alone.
  void check_catalogue(const zr_store::Store& database) {
    // A second store in the same folder, filled by a single pass without kills or faults, shows
    // what the tables should hold.
    const Backend fresh{client_of(office_), zr_offline::open_store(folder_ / "fresh.sqlite", store_key_digits)};
    zr_offline::sync_pass(fresh);
    for (const char* table : {"price_tables", "payment_types", "customers", "products", "prices", "inventory"}) {
      const auto query = fmt::format("select id from sk_{} order by id", table);
      // Two empty tables would be equal too, hence the demand for rows. Only the ids are compared.
      EXPECT_THAT(column(database, query), AllOf(Not(IsEmpty()), Eq(column(fresh.store->database, query)))) << table;
    }
  }

  std::mt19937 random_;
  BackOffice office_;
  zr_test::TempDir folder_;
  // Built from `folder_`, which must therefore stay declared before it.
  const std::filesystem::path path_ = folder_ / "rep.sqlite";
  /// The ids in the order taker's lines, by the word before them.
  std::map<std::string, Ids> told_;
};

TEST(Kills, LoseNoOrderOrDraftAndLeaveTheStoreWhole) {
  const unsigned first_seed = setting("ZR_KILLS_SEED", 1);
  // Whole machines only: 20 kills over ten moments give two machines, and 25 still give two.
  const unsigned machines = setting("ZR_KILLS", 20) / std::size(moments_of_a_machine);
  Figures figures;
  for (unsigned seed = first_seed; seed < first_seed + machines; ++seed) {
    SCOPED_TRACE(fmt::format("ZR_KILLS_SEED={}", seed));
    Machine machine(seed);
    for (const auto& moment : moments_of_a_machine) {
      // A fatal failure inside `kill_at` only leaves that method; this ends the test as well.
      ASSERT_NO_FATAL_FAILURE(machine.kill_at(moment));
      ++figures[fmt::format("kills: {}", moment.name)];
    }
    machine.sync_and_check(figures);
  }
  for (const auto& [name, count] : figures) fmt::print("{:6} {}\n", count, name);
  // Without these counts the test could pass although no run ever reached the cases it is about.
  for (const char* name : {"reported sent", "reported queued", "reported saved", "queued, refused and back as a draft"})
    EXPECT_GT(figures[name], 0u) << name;
}

}  // namespace
}  // namespace zr_desktop
