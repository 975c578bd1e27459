#include <gmock/gmock.h>

#include "support/store.h"
#include "zr_store/lock_order.h"
#include "zr_store/store.h"

namespace zr_store {
namespace {

using namespace zr_test;

// A writing waits for the check of the whole store, which waits for the connection: asked for under the connection,
// it would wait for ever where a check had begun. The order is held in debug builds, where the tests run.
TEST(LockOrderDeathTest, EndsAThreadThatAsksForAWritingWhileItHoldsTheConnection) {
#ifdef NDEBUG
  GTEST_SKIP() << "the order is held in debug builds only";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir folder;
  const auto store = must(open_keyed(folder / "u.sqlite"));
  EXPECT_DEATH(std::ignore = store.run([&](Connection&) -> Stored<> {
    const auto writing = store.writing();
    return {};
  }),
               "\"writing\" was taken while this thread held \"connection\"");
  std::mutex pass;
  EXPECT_DEATH(
      {
        const auto writing = store.writing();
        const RankedLock only_pass(pass, LockRank::SyncPass);
      },
      "\"sync pass\" was taken while this thread held \"writing\"");
}

TEST(LockOrder, LetsEachBeTakenBelowTheOnesBeforeItAndAWritingInsideAWriting) {
  TempDir folder;
  const auto store = must(open_keyed(folder / "u.sqlite"));
  std::mutex pass, drafts;
  const RankedLock only_pass(pass, LockRank::SyncPass);
  const auto writing = store.writing();
  {
    const auto again = store.writing();
    const RankedLock saved(drafts, LockRank::SavedDrafts);
    EXPECT_TRUE(store.run([](Connection& connection) { return connection.batch("select 1"); }));
    EXPECT_TRUE(store.hold_searched());
  }
  // Once let go, a lock may be taken again after one below it.
  const RankedLock saved(drafts, LockRank::SavedDrafts);
  EXPECT_TRUE(store.run([](Connection& connection) { return connection.batch("select 1"); }));
}

}  // namespace
}  // namespace zr_store
