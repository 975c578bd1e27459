/*
 * Checks how drafts of orders are kept in a user's store, shared with the user's other machines
 * and taken over from older files. The store holds the saved drafts as one list under one key, and
 * a save or a deletion is also queued as an entry of the outbox. A sync pass carries those entries
 * to the test office and merges what the office tells of other machines. Results are read through
 * list_drafts, or by plain SQL once the store's writer has been flushed.
 */
#include "zr_offline/drafts/drafts.h"

#include <future>
#include <thread>

#include "support/log_capture.h"
#include "zr_offline/drafts/older_files.h"
#include "zr_offline/offline_fixture.h"
#include "zr_offline/sync.h"

namespace zr_offline::drafts {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using namespace zr_test;
using zr_offline::sync_pass;

class Drafts : public OfflineFixture {
 protected:
  // A failed assertion leaves only this helper: the test is marked as failed but goes on with its
  // next line.
  void save(const Draft& draft) { ASSERT_TRUE(save_draft(backend, draft)); }
  std::vector<std::string> ids() {
    std::vector<std::string> listed;
    for (const auto& draft : list_drafts(backend)) listed.push_back(draft.id);
    return listed;
  }
  /// The store held by other work for that long, from when it returns; the future tells whether that work went.
  std::future<bool> hold_store(std::chrono::milliseconds time) {
    // Shared with the lambda, since this method returns while the other work still sleeps.
    auto held = std::make_shared<std::promise<void>>();
    auto taken = held->get_future();
    auto busy = std::async(std::launch::async, [held, time, this] {
      return bool(database().run([&](zr_store::Connection&) -> zr_store::Stored<> {
        // Set from inside the database work, so the wait below ends only once the store is really
        // held.
        held->set_value();
        std::this_thread::sleep_for(time);
        return {};
      }));
    });
    taken.wait();
    // The future comes from std::async, so its destructor waits: a caller that drops it still sits
    // out the whole time.
    return busy;
  }
  std::vector<std::string> written(const std::string& query) {
    // Kept values reach the tables through the store's writer, so a query made without this flush
    // could miss the latest.
    backend.store->kept->flush(30s);
    return column(database(), query);
  }
};

TEST_F(Drafts, AreKeptAcrossARestartAndListedNewestFirst) {
  save(draft_of_mugs("undated", "soon"));
  save(draft_of_mugs("old", "2024-05-10T15:00:00.000Z"));
  // 10:00 at -03:00 is 13:00Z, later than the 12:00Z that "old" is left with below, though its
  // text sorts before it. The order must therefore come from the moment, not the text. "soon" is
  // no time at all and sorts last.
  save(draft_of_mugs("new", "2024-05-10T10:00:00.000-03:00"));
  save(draft_of_mugs("old", "2024-05-10T12:00:00.000Z"));
  save(draft_of_mugs("deleted"));
  delete_draft(backend, "deleted");
  // The draft in progress is kept apart from the saved ones, so the list below does not show it.
  keep_in_progress(backend, draft_of_mugs("open"));
  restart();

  EXPECT_THAT(ids(), ElementsAre("new", "old", "undated"));
  EXPECT_EQ(read_in_progress(backend), draft_of_mugs("open"));
  clear_in_progress(backend);
  EXPECT_EQ(read_in_progress(backend), std::nullopt);
}

TEST_F(Drafts, ASaveIsQueuedInTheServersForm) {
  auto blank_trade_name = draft_of_mugs("a");
  // A blank trade name is left out of the payload altogether, while an absent due date is written
  // as null.
  blank_trade_name.customer->trade_name = " ";
  save(blank_trade_name);
  EXPECT_TRUE(zr_offline::is_draft_queued(backend));
  EXPECT_THAT(
      written("select operation || payload from local_outbox"),
      ElementsAre(R"(save_order_draft{"content":{"branch":"SADIK","customerCode":1001,)"
                  R"("customerName":"José da Silva","dueDate":null,"kind":"sale","lines":[{"code":123,)"
                  R"("discount":0.0,"imageHash":null,"name":"Caneca","quantity":3.0,"unitPrice":10.0}],)"
                  R"("notes":"By Friday","paymentTypeCode":null},"id":"a","savedAt":"2024-05-10T12:00:00.000Z"})"));
  // A waiting draft is not part of the pending count, which would otherwise be 1 here.
  EXPECT_EQ(zr_offline::pending_count(backend), 0u);
}

// An order taken or queued forgets its own draft, should one be saved here; it tells the server of no deletion when
// there was none. An order taken from a draft that it resumed tells the server to delete it all the same, since the
// server may hold it while this computer no longer does.
TEST_F(Drafts, ADeletionOfASavedDraftOnlyIsQueuedOnlyWhenOneWasSaved) {
  const auto deletions = "select payload from local_outbox where operation = 'delete_order_draft'";
  save(draft_of_mugs("kept"));
  delete_saved_draft(backend, "taken");
  EXPECT_THAT(written(deletions), IsEmpty());
  EXPECT_THAT(ids(), ElementsAre("kept"));
  delete_saved_draft(backend, "kept");
  EXPECT_THAT(written(deletions), ElementsAre(HasSubstr(R"("id":"kept")")));
  EXPECT_THAT(ids(), IsEmpty());
  // No draft of this id is saved here, yet delete_draft queues the deletion, where
  // delete_saved_draft above queued none.
  delete_draft(backend, "resumed");
  EXPECT_THAT(written(deletions), ElementsAre(HasSubstr(R"("id":"kept")"), HasSubstr(R"("id":"resumed")")));
}

TEST_F(Drafts, ASaveIsRefusedWithoutAStoreThatWrites) {
  EXPECT_FALSE(save_draft({backend.api, nullptr}, draft_of_mugs("a")));
  break_writes(database(), "insert on local_kv");
  // The writer meets this value first, so the save below starts with a refused write already
  // behind it.
  keep_in_progress(backend, draft_of_mugs("a"));
  backend.store->kept->flush(30s);
  EXPECT_FALSE(save_draft(backend, draft_of_mugs("a")));
  EXPECT_THAT(ids(), IsEmpty());
}

// The store's writer may come to a draft only after a while, the store being busy: the draft is told as saved only
// once the store took it, and a refusal that comes late is told all the same.
TEST_F(Drafts, ASaveThatTheStoreRefusesLateIsRefused) {
  break_writes(database(), "insert on local_kv");
  // Writes are broken before the store is held, so the refusal can come only after the 1.5 seconds
  // are over.
  auto busy = hold_store(1500ms);
  EXPECT_FALSE(save_draft(backend, draft_of_mugs("a")));
  EXPECT_TRUE(busy.get());
}

// The store may be held by other work for longer than any wait: the draft is told as saved only once the writer has
// tried it and the store took it, never because the writer has not come to it yet.
TEST_F(Drafts, ASaveIsToldOnlyOnceTheStoreHasTakenOrRefusedIt) {
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "the store refuses it" : "the store takes it");
    if (refused) break_writes(database(), "insert on local_kv");
    auto busy = hold_store(6s);
    EXPECT_EQ(save_draft(backend, draft_of_mugs("a")), !refused);
    EXPECT_TRUE(busy.get());
    // The second round needs a store that writes again with nothing left over from the refused
    // one, hence the flush that must succeed.
    if (refused) {
      mend_writes(database());
      ASSERT_TRUE(backend.store->kept->flush(30s));
    }
  }
}

TEST_F(Drafts, OneThatDoesNotReadCostsNoOtherAndItsTextIsKept) {
  // The first text is whole JSON with one draft that lacks an id; the second breaks off and is no
  // JSON at all.
  const std::string damaged[] = {R"({"drafts":[{"id":"good"},{"kind":"sale"}]})", R"({"drafts":[{"id")"};
  // Set past save_draft, which would not write such a list.
  backend.store->kept->set("desktop.order-drafts", damaged[0]);
  LogCapture log(zr_base::log::Level::Warn);
  save(draft_of_mugs("next"));
  EXPECT_THAT(log.take_with_targets(), ElementsAre("zr_desktop::screens::order_form::draft not all saved drafts read"));
  EXPECT_THAT(ids(), ElementsAre("next", "good"));

  backend.store->kept->set("desktop.order-drafts", damaged[1]);
  EXPECT_THAT(ids(), IsEmpty());
  // Read twice on purpose: the damaged text must be put aside once, not again at each read.
  EXPECT_THAT(ids(), IsEmpty());
  EXPECT_THAT(written("select value from local_kv where key like '%unreadable%'"), UnorderedElementsAreArray(damaged));
}

TEST_F(Drafts, FollowTheUserToAnotherMachine) {
  // The same user as backend but another folder, hence a second machine with a store of its own.
  const auto laptop = sign_in("laptop");
  save(draft_of_mugs("a"));
  // A machine's own draft, sent and told back to it, does not count as a change.
  EXPECT_EQ(sync_pass(backend).drafts_changed, 0u);
  EXPECT_EQ(sync_pass(laptop).drafts_changed, 1u);
  const auto arrived = list_drafts(laptop).at(0);
  EXPECT_EQ(arrived.lines, draft_of_mugs("a").lines);
  EXPECT_EQ(arrived.customer->trade_name, "Empório São José");

  delete_draft(laptop, "a");
  sync_pass(laptop);
  EXPECT_FALSE(zr_offline::is_draft_queued(laptop));
  EXPECT_EQ(sync_pass(backend).drafts_changed, 1u);
  EXPECT_THAT(ids(), IsEmpty());
}

// A draft of an order that the office may hold already is one that no machine may send unasked; older builds read the
// payload of any other as before, since the mark is written only where it is set.
TEST_F(Drafts, FollowTheUserToAnotherMachineMarkedWhereTheOfficeMayHoldThem) {
  const auto laptop = sign_in("laptop");
  for (const bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "marked" : "plain");
    const std::string id = marked ? "marked" : "plain";
    auto draft = draft_of_mugs(id);
    if (marked) draft.may_be_at_server = true;
    save(draft);
    const auto payloads = written("select payload from local_outbox where payload like '%\"id\":\"" + id + "\"%'");
    ASSERT_THAT(payloads, SizeIs(1));
    EXPECT_EQ(payloads[0].find(R"("mayBeAtServer":true)") != std::string::npos, marked) << payloads[0];
    // The line above looks for the mark set to true, this one for its name alone: a plain draft
    // must not carry it even as false or null.
    EXPECT_EQ(payloads[0].find("mayBeAtServer") != std::string::npos, marked) << payloads[0];
    sync_pass(backend);
    sync_pass(laptop);
    const auto arrived = list_drafts(laptop);
    const auto found = std::ranges::find(arrived, id, &Draft::id);
    ASSERT_NE(found, arrived.end());
    EXPECT_EQ(found->may_be_at_server, marked ? std::optional(true) : std::nullopt);
  }
}

TEST_F(Drafts, AMergeKeepsWhicheverIsLater) {
  for (const auto id : {"same", "replaced", "deleted", "changed since"}) save(draft_of_mugs(id));
  // The drafts here are of 12:00:00.000Z. "same" is 09:00 at -03:00, the same moment, so the local
  // one stays; "replaced" is a millisecond later and wins. A deletion of the same moment wins too,
  // but one a millisecond earlier does not. That makes two changes, since "unknown" is not held
  // here.
  office.answer("orders.drafts.changes", R"({"cursor": "next", "drafts": [
      {"id": "same", "savedAt": "2024-05-10T09:00:00.000-03:00", "content": {}},
      {"id": "replaced", "savedAt": "2024-05-10T12:00:00.001Z", "content": {"customerCode": 404, "customerName": "Far",
       "lines": [{"code": 1, "name": "", "quantity": 2.5, "unitPrice": 1}, {"code": 2, "name": "", "quantity": -1, "unitPrice": 1}]}}],
    "deleted": [{"id": "deleted", "deletedAt": "2024-05-10T12:00:00.000Z"}, {"id": "unknown", "deletedAt": ""},
                {"id": "changed since", "deletedAt": "2024-05-10T11:59:59.999Z"}]})");

  EXPECT_EQ(sync_pass(backend).drafts_changed, 2u);
  ASSERT_THAT(ids(), ElementsAre("replaced", "same", "changed since"));
  const auto merged = list_drafts(backend);
  EXPECT_EQ(merged[0].customer, (zr_api::Chosen{404, "Far"}));
  // Quantities become whole and not negative: 2.5 is read as 3 and -1 as 0.
  EXPECT_THAT(merged[0].lines, ElementsAre(Field(&zr_core::Line::quantity, 3), Field(&zr_core::Line::quantity, 0)));
  EXPECT_EQ(merged[1], draft_of_mugs("same"));

  // The cursor of the last merge must survive a failed pass, so both passes ask from "next".
  for (int pass = 0; pass < 2; ++pass) {
    office.fail("orders.drafts.changes", 500);
    sync_pass(backend);
  }
  EXPECT_THAT(office.received({"orders.drafts.changes", "next"}), SizeIs(2));
}

TEST_F(Drafts, ChangesFromTwoThreadsLoseNone) {
  constexpr int each = 60;
  // Each save changes the one list that holds all drafts, so two saves that both started from the
  // same list would lose one. With 60 from each thread, 120 must remain.
  const auto save_many = [&](const std::string& prefix) {
    for (int number = 0; number < each; ++number) save(draft_of_mugs(prefix + std::to_string(number)));
  };
  std::jthread other(save_many, "a");
  save_many("b");
  other.join();
  EXPECT_THAT(ids(), SizeIs(2 * each));
}

TEST_F(Drafts, ThoseNeverSharedCountAsSharedOnlyOnceTheyAreQueued) {
  backend.store->kept->set("desktop.order-drafts", R"({"drafts":[{"id":"a"},{"id":"b"}]})");
  // Refuses the entry of "b" alone. That "a" is not queued either shows that the two are queued
  // together or not at all.
  break_writes(database(), "insert on local_outbox when new.payload like '%\"b\"%'");
  sync_pass(backend);
  restart();
  EXPECT_THAT(written("select id from local_outbox"), IsEmpty());

  // After the restart writes go through again. This pass queues both drafts, and they still wait
  // when it ends.
  sync_pass(backend);
  EXPECT_TRUE(zr_offline::is_draft_queued(backend));
  // Another pass must not queue them again: there are still two entries.
  sync_pass(backend);
  EXPECT_THAT(written("select operation from local_outbox"), ElementsAre("save_order_draft", "save_order_draft"));
}

class OlderDraftFiles : public Drafts {
 protected:
  // The base class has signed in by now and files is set, so both files lie there before any
  // migration is asked for.
  OlderDraftFiles() {
    write_file(files.in_progress, R"({"id":"open"})");
    write_file(files.drafts, R"({"drafts":[{"id":"a","notes":"older"},{"id":"b"}]})");
  }

  OlderFiles files{folder / "order-in-progress.json", folder / "order-drafts.json"};
};

TEST_F(OlderDraftFiles, GoOnlyToTheirOwnerHoweverOftenAnotherSignsIn) {
  const auto other = sign_in("subrep", seeded::sub_rep);
  // This first call names the representative as the last argument and the later ones the other
  // user, yet the files go to the representative: the first call settles whose they are.
  migrate_kept_files(other, files, seeded::sub_rep, seeded::rep);
  migrate_kept_files(other, files, seeded::sub_rep, seeded::sub_rep);
  EXPECT_THAT(list_drafts(other), IsEmpty());
  EXPECT_EQ(read_in_progress(other), std::nullopt);

  save(draft_of_mugs("a"));
  migrate_kept_files(backend, files, seeded::rep, seeded::sub_rep);
  // The draft "a" saved here stays as it is rather than taking the older notes; only "b" is added.
  EXPECT_THAT(list_drafts(backend), ElementsAre(draft_of_mugs("a"), Draft{"b"}));
  EXPECT_EQ(read_in_progress(backend), Draft{"open"});
  EXPECT_FALSE(exists(files.in_progress) || exists(files.drafts));
}

TEST_F(OlderDraftFiles, StayUntilWhatTheyHoldIsCommitted) {
  break_writes(database(), "insert on local_kv");
  migrate_kept_files(backend, files, seeded::rep, seeded::rep);
  EXPECT_TRUE(exists(files.in_progress) && exists(files.drafts));

  // The reopened store takes writes again, so from here on only the broken file can hold anything
  // back.
  restart();
  write_file(files.in_progress, "{broken");
  migrate_kept_files(backend, files, seeded::rep, seeded::rep);
  EXPECT_THAT(ids(), ElementsAre("a", "b"));
  // The two files are judged apart: the one that does not read stays, while the other is taken
  // over and removed.
  EXPECT_TRUE(exists(files.in_progress));
  EXPECT_FALSE(exists(files.drafts));
}

}  // namespace
}  // namespace zr_offline::drafts
