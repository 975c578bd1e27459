/*
 * Checks how kept values and queued outbox entries last through a busy store, refused writes, a
 * failed commit and a full disk, and how a push marks what it sends. Kept values are set in memory
 * through `KeptValues` and reach `local_kv` by its own writing, so tests call `flush` before
 * reading the table with SQL. Outbox entries go in through `outbox::enqueue`, are sent by
 * `push::push_outbox` to a test back office, and end as pending, synced or failed. Reading the
 * rows beside the returned summary shows whether what the caller is told agrees with what was
 * stored.
 */
#include <gmock/gmock.h>

#include "support/full_disk.h"
#include "support/log_capture.h"
#include "support/orders.h"
#include "support/store.h"
#include "zr_base/record.h"
#include "zr_store/kv.h"
#include "zr_store/push.h"
#include "zr_store/room.h"

namespace zr_store {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using namespace zr_test;
using kv::KeptValues;
namespace fs = std::filesystem;

class LocalData : public Test {
 protected:
  // Reads the table itself, not the values in memory, so a value that is set but not yet written
  // does not show. A row with an empty key and an empty value reads as "=".
  std::vector<std::string> kept_rows() {
    return column(store, "select key || '=' || value from local_kv order by key");
  }
  // `concat_ws` skips nulls, so an entry without an error reads "a pending", with no trailing
  // blank. The exact matches below therefore also prove that `last_error` is null.
  std::vector<std::string> entries() {
    return column(store, "select concat_ws(' ', id, status, last_error) from local_outbox order by id");
  }
  // Gives a result instead of insisting on success, since some tests expect the refusal. The
  // payload is left unset, which suits tests that look at the row's state rather than at the order
  // in it.
  Stored<> enqueue(std::string id, std::string operation = "create_order", std::optional<std::string> draft = {}) {
    return store.run(outbox::enqueue, outbox::NewEntry{.id = id, .operation = operation, .draft = draft});
  }

  zr_test::TempDir folder;
  // Declared after `folder` because it opens a file in it: members are destroyed in reverse order,
  // so the store goes before its folder does.
  Store store = must(open_keyed(folder / "u.sqlite"));
};
using Kept = LocalData;
using Outbox = LocalData;

TEST_F(Kept, ValuesAnswerWhileTheStoreIsBusyAndAreWrittenBeforeClosing) {
  auto kept = must(KeptValues::load(store));
  // The lambda holds the store's connection while it changes the values. Were `set`, `get` or
  // `remove` to wait for the store, this would never return. The short `flush` has to give up, as
  // nothing can be written until the lambda ends.
  must(store.run([&](Connection&) -> Stored<> {
    kept->set("a", "1");
    kept->set("b", "2");
    kept->remove("a");
    // An empty key with an empty value is a value like any other, and gets its row.
    kept->set("", "");
    EXPECT_EQ(kept->get("a"), std::nullopt);
    EXPECT_EQ(kept->get("b"), "2");
    EXPECT_FALSE(kept->flush(10ms));
    return {};
  }));
  // Destroying the object writes what is still waiting, so the rows can be read right after. "a"
  // was set and removed before any write and leaves no row.
  kept.reset();
  EXPECT_THAT(kept_rows(), ElementsAre("=", "b=2"));
  EXPECT_EQ(must(KeptValues::load(store))->get("b"), "2");
}

TEST_F(Kept, AFailedBatchIsWrittenWholeWithTheNext) {
  const auto kept = must(KeptValues::load(store));
  break_writes(store, "insert on local_outbox");
  // Values and entry form one batch. The entry's insert is the one that is broken, yet neither
  // value may be stored without it.
  kept->apply({{{"a", "old"}, {"b", "2"}}, {{.id = "x", .operation = "save_order_draft"}}});
  EXPECT_FALSE(kept->flush(30s));
  EXPECT_THAT(kept_rows(), IsEmpty());

  mend_writes(store);
  // The newer "a" replaces the one in the failed batch, while "b" and the entry "x" are still owed
  // from it. The next write must bring all three.
  kept->set("a", "new");
  EXPECT_TRUE(kept->flush(30s));
  EXPECT_THAT(kept_rows(), ElementsAre("a=new", "b=2"));
  EXPECT_THAT(entries(), ElementsAre("x pending"));
}

// A store that refuses every write, as on a folder made read-only, is retried every few seconds: the log tells of it
// once, and again only after a write has gone through.
TEST_F(Kept, ARefusedWriteIsToldOnceUntilAWriteSucceeds) {
  const auto kept = must(KeptValues::load(store));
  LogCapture log(zr_base::log::Level::Warn);
  // The second round shows that a successful write makes the next refusal worth telling again. In
  // each round three failed attempts give a single line.
  for (int failure = 0; failure < 2; ++failure) {
    break_writes(store, "insert on local_kv");
    for (int attempt = 0; attempt < 3; ++attempt) {
      kept->set("a", std::to_string(attempt));
      EXPECT_FALSE(kept->flush(30s));
    }
    EXPECT_THAT(log.take(), ElementsAre("a kept value was not written")) << failure;
    mend_writes(store);
    // Nothing was set since the last refusal, so this succeeds by writing the value still waiting
    // from it.
    EXPECT_TRUE(kept->flush(30s));
  }
  EXPECT_THAT(log.take(), IsEmpty());
}

TEST_F(Kept, AFailedCommitDoesNotLeaveItsTransactionOpen) {
  // The foreign key is deferred: the trigger's row without a parent passes at the insert and fails
  // only at the commit. SQLite keeps a transaction open after such a failure, so it has to be
  // rolled back explicitly.
  execute(
      store,
      "create table parent (id primary key); create table child (id references parent deferrable initially deferred);"
      "create temp trigger broken after insert on local_kv begin insert into child values (1); end");
  const auto kept = must(KeptValues::load(store));
  kept->set("a", "1");
  EXPECT_FALSE(kept->flush(30s));

  must(enqueue("order"));
  // A second connection sees only what is committed. Had the failed transaction stayed open, the
  // order would be missing here although its enqueue reported success.
  EXPECT_THAT(column(must(open_keyed(folder / "u.sqlite")), "select id from local_outbox"), ElementsAre("order"));
}

TEST_F(Kept, WhatAFullDiskRefusesIsCopiedBesideTheStoreIntoTheRoomKeptForIt) {
  FullDisk disk;
  const auto path = folder / "full" / "u.sqlite";
  const auto beside = [&](std::string_view suffix) { return fs::path(path) += suffix; };
  const std::string order = R"({"items":[{"quantity":3}]})";
  {
    const auto store = must(open_keyed(path));
    // Opening the store sets aside 4 MiB in a file of its own. This has to happen before the disk
    // is filled, as the copy is later written in the space it gives up.
    EXPECT_EQ(fs::file_size(beside(".room")), 4u << 20);
    const auto kept = must(KeptValues::load(store));
    disk.fill();
    kept->set("desktop.order-in-progress", order);
    kept->remove("desktop.old");
    // The copy does not count as a write: `flush` tells only whether the store itself took the
    // values.
    EXPECT_FALSE(kept->flush(30s));
    EXPECT_FALSE(fs::exists(beside(".room"))) << "given to the copy";
    // The copy must not show the order in plain text, and the next check shows that a different
    // key gets nothing from it.
    EXPECT_THAT(read_file(beside(".kept")), Not(HasSubstr("quantity")));
    EXPECT_EQ(room::read_copy(path, StoreKey::parse(std::string(64, 'b'))), std::nullopt) << "another key";
  }
  // The program ended with the disk still full: the next opening has the order from the copy.
  const auto store = must(open_keyed(path));
  const auto kept = must(KeptValues::load(store));
  EXPECT_EQ(kept->get("desktop.order-in-progress"), order);
  // What was loaded from the copy still waits to be written to the store. While that fails the
  // copy has to stay, being all that would outlast another exit.
  EXPECT_FALSE(kept->flush(30s));
  EXPECT_TRUE(fs::exists(beside(".kept")));

  disk.empty();
  EXPECT_TRUE(kept->flush(30s));
  EXPECT_THAT(column(store, "select value from local_kv where key like 'desktop.%'"), ElementsAre(order));
  EXPECT_FALSE(fs::exists(beside(".kept")));
  EXPECT_EQ(fs::file_size(beside(".room")), 4u << 20) << "taken again";
}

TEST_F(Kept, ACopyBesideTheStoreThatOutlivesItsTakingIsNotTakenAgain) {
  FullDisk disk;
  const auto path = folder / "full" / "u.sqlite";
  const auto copy = fs::path(path) += ".kept";
  std::string left;
  {
    const auto store = must(open_keyed(path));
    const auto kept = must(KeptValues::load(store));
    disk.fill();
    kept->set("desktop.order-drafts", "draft of an order");
    kept->set("desktop.order-in-progress", "first");
    EXPECT_FALSE(kept->flush(30s));
    // Keeps the bytes of the copy while it is current, to put them back once the store has moved
    // on.
    left = read_file(copy);
    disk.empty();
    EXPECT_TRUE(kept->flush(30s));
    // Later, the draft went as the order and the order in progress changed.
    kept->remove("desktop.order-drafts");
    kept->set("desktop.order-in-progress", "second");
    EXPECT_TRUE(kept->flush(30s));
  }
  // As when the copy could not be removed once the store took its values: a file that another program held open.
  write_file(copy, left);
  const auto store = must(open_keyed(path));
  const auto kept = must(KeptValues::load(store));
  // The old copy holds "first" and a draft that was removed since. Taking it again would undo the
  // change and bring back a draft already dealt with.
  EXPECT_EQ(kept->get("desktop.order-in-progress"), "second");
  EXPECT_EQ(kept->get("desktop.order-drafts"), std::nullopt);
  EXPECT_TRUE(kept->flush(30s));
  EXPECT_FALSE(fs::exists(copy));
}

TEST_F(Outbox, ListsOldestFirstAndStepsOverAPayloadThatIsNotJson) {
  for (const auto id : {"d", "c", "b"}) must(enqueue(id));
  must(enqueue("a", "save_order_draft"));
  // The comparison gives 0 for "d" and 1 for the others, which makes "d" the oldest. Among the
  // equal ones, "a" comes before "c" though it was queued after it.
  execute(store,
          "update local_outbox set created_at = (id <> 'd'); update local_outbox set payload = '{} x' where id = 'b'");

  const auto rows = must(store.run(outbox::pending));
  const auto id = [](const char* text) { return Field(&outbox::OutboxRow::id, text); };
  ASSERT_THAT(rows, ElementsAre(id("d"), id("a"), id("c")));
  EXPECT_EQ(rows[0].created_at, "1970-01-01T00:00:00.000Z");
  // Listing is what marks "b" as failed, so an unreadable payload does not come up again at each
  // pass.
  EXPECT_THAT(entries(), Contains(StartsWith("b failed")));
  // Three entries are listed but two counted: "a", which saves a draft, is not among them.
  EXPECT_EQ(must(store.run(outbox::pending_count)), 2u);
}

TEST_F(Outbox, AnIdIsQueuedAgainOnlyWhileItWaitsOrAfterARefusal) {
  must(enqueue("a", "create_order", "first"));
  // Confirmed again before the server took it: it waits once, as last confirmed.
  must(enqueue("a", "create_order", "second"));
  // The draft is stored among the kept values, and the second confirmation replaces it rather than
  // adding another.
  EXPECT_THAT(kept_rows(), ElementsAre(EndsWith("=second")));
  EXPECT_THAT(entries(), ElementsAre("a pending"));
  // The same id under another operation is refused even while the entry waits.
  EXPECT_FALSE(enqueue("a", "create_customer"));

  must(store.run(outbox::mark_failed, "a", "no"));
  // Queuing again after a refusal puts the entry back to pending and clears its error.
  must(enqueue("a", "create_order", "corrected"));
  EXPECT_THAT(entries(), ElementsAre("a pending"));

  // Once synced, the entry's draft is dropped and its id is spent.
  must(store.run(outbox::mark_synced, "a"));
  EXPECT_THAT(kept_rows(), IsEmpty());
  EXPECT_FALSE(enqueue("a"));
}

TEST_F(Outbox, AnOrderConfirmedAgainIsAskedAboutWhenEitherCopyMayBeAtTheServer) {
  // The mark must hold once either confirmation sets it. With true and then false, taking just the
  // last value would forget that the server may already have the order.
  for (const auto& [first, second] : {std::pair{true, false}, {false, true}, {false, false}, {true, true}}) {
    const std::string id = fmt::format("{}-{}", first, second);
    for (const bool may_be_at_server : {first, second})
      must(store.run(outbox::enqueue,
                     outbox::NewEntry{.id = id, .operation = "create_order", .may_be_at_server = may_be_at_server}));
    const auto rows = must(store.run(outbox::pending));
    const auto row = std::ranges::find(rows, id, &outbox::OutboxRow::id);
    ASSERT_NE(row, rows.end()) << id;
    EXPECT_EQ(row->may_be_at_server, first || second) << id;
  }
}

class Push : public LocalData {
 protected:
  BackOffice office;
  // Made from `office`, so it has to be declared after it.
  zr_api::ApiClient api = client_of(office);
};

TEST_F(Push, MarksEachEntryByItsFirstResult) {
  for (const auto id : {"a", "b", "c", "unanswered"}) must(enqueue(id));
  must(enqueue("draft", "delete_order_draft"));
  // "b" is answered twice and the first result counts. The error is the reason code, else the
  // reason, else the word "rejected", as for "b", "c" and "draft". "stranger" matches no entry and
  // changes nothing.
  office.answer("orders.syncPush", R"({"results": [
      {"localId": "b", "status": "rejected", "reasonCode": "code", "reason": "why"}, {"localId": "b", "status": "accepted"},
      {"localId": "a", "status": "Rejected"}, {"localId": "c", "status": "rejected", "reason": "why"},
      {"localId": "draft", "status": "rejected"}, {"localId": "stranger", "status": "rejected"}]})");

  const auto summary = must(push::push_outbox(api, store));
  EXPECT_THAT(entries(),
              ElementsAre("a synced", "b failed code", "c failed why", "draft failed rejected", "unanswered pending"));
  // Counts the entries that got a result: "a", "b", "c" and "draft". The refused draft is marked
  // failed but is not listed in `refused`, which names the two orders.
  EXPECT_EQ(summary.pushed, 4u);
  EXPECT_EQ(summary.sent, 1u);
  EXPECT_THAT(summary.refused,
              ElementsAre(FieldsAre("b", "create_order", _, "code", "why"), FieldsAre("c", _, _, _, _)));
}

TEST_F(Push, SendsTheFiftyOldestAndMarksNoOther) {
  // Makes 51 entries, so that 150 is left out of the batch of 100 to 149. The answer names just
  // that one, and must not mark it since it was not sent.
  for (int number = 100; number <= 150; ++number) must(enqueue(std::to_string(number)));
  office.answer("orders.syncPush", R"({"results": [{"localId": "150", "status": "accepted"}]})");

  EXPECT_EQ(must(push::push_outbox(api, store)).sent, 0u);
  EXPECT_THAT(office.received("orders.syncPush").at(0).body, AllOf(HasSubstr(R"("149")"), Not(HasSubstr(R"("150")"))));
  EXPECT_THAT(entries(), Each(EndsWith("pending")));
}

// An order that an earlier run may have sent is looked up first. A look-up that fails, the server's error or an answer
// that could not be read, holds back only that order, and only for a few passes: the others go meanwhile.
TEST_F(Push, AnOrderThatCannotBeLookedUpHoldsBackNoOther) {
  const std::vector<zr_test::Fault> failures{
      {.status = 500},
      {.status = 200, .flood_bytes = 8 << 20, .flood_before = "[", .flood_piece = "0,", .flood_after = "0]"}};
  for (const auto& failure : failures) {
    execute(store, "delete from local_outbox");
    auto maybe =
        outbox::new_entry("maybe", zr_api::OutboxOperation::CreateOrder, zr_base::to_json(order_of_mugs("maybe")));
    maybe.may_be_at_server = true;
    must(store.run(outbox::enqueue, maybe));
    must(store.run(outbox::enqueue, outbox::new_entry("later", zr_api::OutboxOperation::CreateOrder,
                                                      zr_base::to_json(order_of_mugs("later")))));
    office.fault("orders.get", failure, always);
    (void)push::push_outbox(api, store);
    EXPECT_THAT(entries(), Contains(StartsWith("later synced"))) << failure.status;
    // With the pass above this makes four, by which time the order must have stopped waiting.
    for (int pass = 0; pass < 3; ++pass) (void)push::push_outbox(api, store);
    EXPECT_THAT(entries(), Not(Contains(StartsWith("maybe pending")))) << failure.status;
    office.heal();
  }
}

TEST_F(Push, AnEntryThatFailsEveryPushIsMarkedAloneAndHoldsBackNoOther) {
  for (const auto id : {"order-a", "poisoned", "order-b"})
    must(store.run(outbox::enqueue,
                   outbox::new_entry(id, zr_api::OutboxOperation::CreateOrder, zr_base::to_json(order_of_mugs(id)))));
  office.answer_error({"orders.syncPush", "poisoned"}, "INTERNAL_SERVER_ERROR", always);

  const auto summary = must(push::push_outbox(api, store));
  EXPECT_FALSE(summary.interrupted);
  // The attempts show that the failure of the shared batch is not charged to the good orders: they
  // stay at 0, and only "poisoned", which also failed alone, has 1.
  EXPECT_THAT(column(store, "select concat_ws(' ', id, status, attempts) from local_outbox order by id"),
              ElementsAre("order-a synced 0", "order-b synced 0", "poisoned failed 1"));
  EXPECT_THAT(column(store, "select last_error from local_outbox where id = 'poisoned'"),
              ElementsAre(HasSubstr("InternalServerError")));
  EXPECT_EQ(summary.pushed, 3u);
  EXPECT_EQ(summary.sent, 2u);
  EXPECT_THAT(summary.refused, ElementsAre(FieldsAre("poisoned", "create_order", _, "server_error", _)));
  EXPECT_THAT(office.orders(), SizeIs(2));

  office.forget_received();
  // A failed entry is no longer pending, so the next pass has nothing to send and makes no
  // request.
  EXPECT_EQ(must(push::push_outbox(api, store)).pushed, 0u);
  EXPECT_THAT(office.received("orders.syncPush"), IsEmpty());
}

TEST_F(Push, AServerThatFailsEveryEntryAloneMarksNoneOfThem) {
  for (const auto id : {"order-a", "order-b", "order-c"})
    must(store.run(outbox::enqueue,
                   outbox::new_entry(id, zr_api::OutboxOperation::CreateOrder, zr_base::to_json(order_of_mugs(id)))));
  office.answer_error("orders.syncPush", "INTERNAL_SERVER_ERROR", always);

  const auto summary = must(push::push_outbox(api, store));
  ASSERT_TRUE(summary.interrupted);
  EXPECT_THAT(summary.interrupted->text, HasSubstr("InternalServerError"));
  EXPECT_THAT(summary.refused, IsEmpty());
  EXPECT_EQ(summary.sent, 0u);
  // The attempts stay at 0 too, so a fault of the server uses up none of the orders' tries.
  EXPECT_THAT(column(store, "select concat_ws(' ', id, status, attempts) from local_outbox order by id"),
              ElementsAre("order-a pending 0", "order-b pending 0", "order-c pending 0"));
}

/// Of a batch that the server fails, an entry that it fails alone is marked failed, however few the batch holds; only
/// a batch of several that it fails entry by entry tells that the fault is the server's, and stays pending.
TEST_F(Push, AnEntryFailedAloneIsMarkedEvenInABatchOfOneAndABatchFailedWholeStaysPending) {
  const struct {
    std::vector<const char*> ids;
    std::vector<const char*> after;
  } cases[] = {
      {{"order-a"}, {"order-a failed 1"}},
      {{"order-a", "order-b"}, {"order-a pending 0", "order-b pending 0"}},
  };
  for (const auto& [ids, after] : cases) {
    SCOPED_TRACE(ids.size());
    execute(store, "delete from local_outbox");
    for (const auto id : ids)
      must(store.run(outbox::enqueue,
                     outbox::new_entry(id, zr_api::OutboxOperation::CreateOrder, zr_base::to_json(order_of_mugs(id)))));
    office.answer_error("orders.syncPush", "INTERNAL_SERVER_ERROR", always);

    const auto summary = must(push::push_outbox(api, store));
    EXPECT_THAT(column(store, "select concat_ws(' ', id, status, attempts) from local_outbox order by id"),
                ElementsAreArray(after));
    EXPECT_EQ(summary.refused.size(), ids.size() == 1 ? 1u : 0u);
    EXPECT_EQ(summary.interrupted.has_value(), ids.size() > 1);

    // What was marked is not sent again; what stays pending goes with the next pass.
    office.forget_received();
    std::ignore = push::push_outbox(api, store);
    EXPECT_EQ(office.received("orders.syncPush").empty(), ids.size() == 1);
    office.heal();
  }
}

TEST_F(Push, ReportsTheRefusalsThatWereMarkedBeforeAMarkFailed) {
  for (const auto id : {"a", "b"}) must(enqueue(id));
  // Breaks the marking of "b" alone, so the push stops after "a" is already stored as failed. The
  // summary must still carry that refusal: "a" is not pending any more, and a later pass would not
  // report it.
  break_writes(store, "update on local_outbox when new.id = 'b'");

  const auto summary = must(push::push_outbox(api, store));
  EXPECT_TRUE(summary.interrupted);
  EXPECT_THAT(summary.refused, SizeIs(1));
  EXPECT_THAT(entries(), ElementsAre("a failed invalid_payload", "b pending"));
}

}  // namespace
}  // namespace zr_store
