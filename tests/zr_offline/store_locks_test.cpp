#include <gmock/gmock.h>

#include "support/store.h"
#include "zr_offline/store.h"
#include "zr_offline/user_store.h"
#include "zr_store/lock_order.h"

namespace zr_offline {
namespace {

using zr_store::LockRank;
using zr_store::RankedLock;

// The lock of the stores being opened comes first of all: a thread that holds any of a store's own locks and opens a
// store, waits for the stores to close, or lets the last hold on one go, stops in a debug build, naming both.
TEST(StoreLocksDeathTest, TheOpeningLockTakenUnderAnotherStopsTheProgramNamingBoth) {
#ifdef NDEBUG
  GTEST_SKIP() << "the order is held in debug builds only";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  zr_test::TempDir folder;
  const auto open = [&] { return open_store(folder / "rep", zr_test::store_key_digits); };
  std::mutex other;
  const struct {
    const char* what;
    const char* held;
    std::function<void()> act;
  } cases[] = {
      {"opening a store", "connection",
       [&] {
         const RankedLock held(other, LockRank::Connection);
         std::ignore = open();
       }},
      {"waiting for the stores to close", "sync pass",
       [&] {
         const RankedLock held(other, LockRank::SyncPass);
         flush_open_stores({});
       }},
      {"letting the last hold on a store go", "writing",
       [&] {
         auto store = open();
         if (!store) return;
         const RankedLock held(other, LockRank::Writing);
         store.reset();
       }},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.what);
    EXPECT_DEATH(each.act(), fmt::format("\"opening\" was taken while this thread held \"{}\"", each.held));
  }
}

TEST(StoreLocks, AStoreOpensWaitsAndClosesWhereNoOtherLockIsHeld) {
  zr_test::TempDir folder;
  auto store = open_store(folder / "rep", zr_test::store_key_digits);
  ASSERT_TRUE(store);
  EXPECT_EQ(open_store(folder / "rep", zr_test::store_key_digits), store) << "one store for one file";
  store.reset();
  flush_open_stores(std::chrono::seconds(1));
  EXPECT_TRUE(open_store(folder / "rep", zr_test::store_key_digits));
}

}  // namespace
}  // namespace zr_offline
