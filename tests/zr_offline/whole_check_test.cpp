#include <future>

#include "support/held_reads.h"
#include "zr_offline/offline_fixture.h"
#include "zr_offline/send.h"
#include "zr_offline/sync.h"

namespace zr_offline {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using namespace zr_test;

/// A store opened again, whose opening checked only what no pull brings back: the rest is read once the screens are
/// up, while the representative goes on working.
class WholeCheck : public OfflineFixture {
 protected:
  static Fetched<zr_api::PushResult> send(const Backend& by, const std::string& id) {
    return send_or_queue(by, id, order_of_mugs(id), draft_of_mugs(id));
  }

  std::vector<std::string> outbox() { return column(database(), "select id from local_outbox order by id"); }
};

TEST_F(WholeCheck, AnOrderConfirmedWhileItRunsIsQueuedOnceAfterIt) {
  office.go_down();
  restart();
  HeldReads reads;
  reads.hold();
  auto checked = std::async(std::launch::async, [&] { return check_store(backend); });
  ASSERT_TRUE(reads.reached(5s));

  auto sent = std::async(std::launch::async, [&] { return send(backend, "order"); });
  // Its move out of the log would wait for the check's reading, and fail at the end of the busy wait.
  EXPECT_EQ(sent.wait_for(500ms), std::future_status::timeout);
  EXPECT_THAT(outbox(), IsEmpty());

  reads.release();
  EXPECT_EQ(checked.get(), std::nullopt);
  EXPECT_TRUE(must(sent.get()).is_queued());
  EXPECT_THAT(outbox(), ElementsAre("order"));

  office.come_back();
  sync_pass(backend);
  EXPECT_THAT(office.orders(), ElementsAre(Field(&TakenOrder::id, "order")));
}

TEST_F(WholeCheck, FindsWhatOpeningLeftUnreadAndKeepsTheQueuedOrderAndWhatWasTypedSince) {
  sync_pass(backend);
  office.go_down();
  ASSERT_TRUE(must(send(backend, "order")).is_queued());
  const auto file = folder / "rep";
  const auto products_page =
      std::stoull(column(database(), "select max(pageno) from dbstat where name = 'sk_products'").at(0));
  backend.store.reset();

  // As bit rot leaves a page of what a pull brings back, with the program closed.
  auto bytes = read_file(file);
  for (std::size_t at = (products_page - 1) * 4096 + 1000, i = 0; i < 64; ++i) bytes[at + i] ^= 0x5a;
  write_file(file, bytes);

  std::optional<StoreSetAside> at_opening;
  backend.store = open_store(file, store_key_digits, &at_opening);
  ASSERT_TRUE(backend.store);
  EXPECT_EQ(at_opening, std::nullopt) << "opening reads only what no pull brings back";
  set_account_branches(backend, {zr_core::Branch::Wmb});

  const auto found = check_store(backend);
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->damaged);
  EXPECT_EQ(found->pending_carried, 1);
  EXPECT_EQ(found->entries_lost, 0);
  EXPECT_THAT(outbox(), ElementsAre("order"));
  // Kept as typed after the store opened, in the new store as on the screen.
  backend.store->kept->flush(5s);
  EXPECT_EQ(account_branches(backend), std::vector{zr_core::Branch::Wmb});
  restart();
  EXPECT_EQ(account_branches(backend), std::vector{zr_core::Branch::Wmb});
  EXPECT_EQ(check_store(backend), std::nullopt);

  office.come_back();
  sync_pass(backend);
  EXPECT_THAT(office.orders(), ElementsAre(Field(&TakenOrder::id, "order")));
  EXPECT_THAT(column(database(), "select count(*) > 0 from sk_products"), ElementsAre("1"));
}

}  // namespace
}  // namespace zr_offline
