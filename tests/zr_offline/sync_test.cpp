/*
 * Checks how orders are sent, queued while the server is unavailable, delivered by a sync pass,
 * and how reads are answered from the local store in the server's place. A test sets up faults in
 * the test office or in the database, sends an order through send_or_queue or send_unless_held,
 * and then runs sync_pass. The outcome is read from the pass's report, from what the office
 * received and took, and from the tables. The order's id ties all of this together: the server
 * knows a repeat by it, and the outbox holds one entry for it.
 */
#include "zr_offline/sync.h"

#include <future>

#include <nlohmann/json.hpp>

#include "support/held_reads.h"
#include "support/log_capture.h"
#include "zr_api/procedures.h"
#include "zr_base/memory_claim.h"
#include "zr_base/record.h"
#include "zr_offline/drafts/drafts.h"
#include "zr_offline/offline_fixture.h"
#include "zr_offline/reads.h"
#include "zr_offline/send.h"
#include "zr_store/queries.h"

namespace zr_offline {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using namespace zr_test;
using zr_core::Branch;
namespace outbox = zr_store::outbox;

class Offline : public OfflineFixture {
 protected:
  // Static, so that work on another thread can send without touching the fixture. The order and
  // its draft share one id.
  static Fetched<zr_api::PushResult> send(const Backend& by, const std::string& id) {
    return send_or_queue(by, id, order_of_mugs(id), draft_of_mugs(id));
  }

  /// A pass's figures by name. Those left out are 0 or false, and it refused nothing.
  struct Figures {
    std::uint64_t sent = 0;
    // A matcher rather than a list, so that a test can name the refusals in part or leave them
    // open with _.
    Matcher<const std::vector<Refusal>&> refusals = IsEmpty();
    std::uint64_t held = 0;
    // Empty stands for a count that could not be read, which is not the same as 0.
    std::optional<std::uint64_t> pending = 0;
    std::uint64_t drafts_changed = 0;
    bool offline = false;
    bool unauthorized = false;
    bool unreadable = false;
  };

  Matcher<const SyncReport&> reports(const Figures& figures) {
    // All eight figures are compared, so a test that names only sent also claims that nothing was
    // refused, held, left waiting or failed.
    return AllOf(
        Field("sent", &SyncReport::sent, figures.sent), Field("refusals", &SyncReport::refusals, figures.refusals),
        Field("held", &SyncReport::held, figures.held), Field("pending", &SyncReport::pending, figures.pending),
        Field("drafts_changed", &SyncReport::drafts_changed, figures.drafts_changed),
        Field("offline", &SyncReport::offline, figures.offline),
        Field("unauthorized", &SyncReport::unauthorized, figures.unauthorized),
        Field("unreadable", &SyncReport::unreadable, figures.unreadable));
  }

  /// The order of "order" with a mug more.
  static zr_api::OrderPayload four_mugs() {
    // The plain order has 3 mugs. The quantity thus tells which version the server took: 3 is the
    // first, 4 the changed one. The totals follow, 4 at 10 being 40.
    auto order = order_of_mugs("order");
    order.items[0] = {seeded::mug_at_10, 4, 10, 0, 40};
    order.subtotal = order.total = 40;
    return order;
  }

  void queue(const std::string& id) {
    // Fails one push only, so the office answers again afterwards. The failed call stays among
    // those received, and a test that counts pushes or waits for one has to call forget_received
    // first.
    office.fail("orders.syncPush", 503);
    ASSERT_TRUE(must(send(backend, id)).is_queued());
  }

  std::vector<std::int64_t> found_products(const std::string& search, std::vector<Branch> branches = {}) {
    std::vector<std::int64_t> codes;
    for (const auto& row : must(products_list(backend, {{.branches = branches}, search, 50})).items)
      codes.push_back(row.product.sankhya_product_code);
    return codes;
  }
};

TEST_F(Offline, AQueuedOrderSurvivesARestartAndArrivesOnceUnderItsId) {
  office.go_down();
  EXPECT_TRUE(must(send(backend, "order")).is_queued());
  restart();
  EXPECT_THAT(queued_orders(backend).value(),
              ElementsAre(AllOf(Field(&OutboxOrder::id, "order"), Field(&OutboxOrder::order_id, "order"),
                                Field(&OutboxOrder::draft, testing::Ne(std::nullopt)),
                                Field(&OutboxOrder::may_be_at_server, false))));
  // The first push finds no server, so the pass ends there without asking for anything else, as
  // the next line checks.
  EXPECT_THAT(sync_pass(backend), reports({.pending = 1, .offline = true}));
  EXPECT_THAT(office.received("orders.syncPull"), IsEmpty());

  office.come_back();
  // The office takes the order but its answer breaks off. This machine cannot tell, so the order
  // must go on waiting and be sent once more.
  office.fault("orders.syncPush", {.drop = Drop::Midway});
  EXPECT_EQ(sync_pass(backend).pending, 1u);
  EXPECT_THAT(sync_pass(backend), reports({.sent = 1}));
  // A repeat under another id would make a second order at the office.
  for (const auto& call : office.received("orders.syncPush"))
    EXPECT_EQ(call.input->at("operations").at(0).at("localId"), "order");
  EXPECT_THAT(office.orders(), ElementsAre(Field(&TakenOrder::id, "order")));

  // Once delivered, the order must not be pushed by later passes.
  office.forget_received();
  sync_pass(backend);
  EXPECT_THAT(office.received("orders.syncPush"), IsEmpty());
  EXPECT_THAT(zr_offline::drafts::list_drafts(backend), IsEmpty());
}

/// What answers hold of the memory they share is theirs alone: the program's own store is read whatever they hold, and
/// an answer that finds no room is one not read, which leaves the order waiting, and the pass says so rather than that
/// the server could not be reached.
TEST_F(Offline, AQueuedOrderAndTheSavedDraftsAreReadWhileAnswersHoldAllTheirMemory) {
  queue("order");
  ASSERT_TRUE(zr_offline::drafts::save_draft(backend, draft_of_mugs("kept")));
  office.come_back();
  {
    zr_base::MemoryClaim answers;
    // Leaves 1 MiB of the shared memory free: too little for the pass to read its answers, as the
    // report below shows.
    ASSERT_TRUE(answers.hold(zr_base::most_outside_memory - (std::uint64_t{1} << 20)));
    EXPECT_THAT(queued_orders(backend).value(), ElementsAre(Field(&OutboxOrder::id, "order")));
    EXPECT_THAT(zr_offline::drafts::list_drafts(backend), Contains(Field(&zr_api::Draft::id, "kept")));
    // Unreadable and not offline: the server was reached, but what it said could not be held.
    EXPECT_THAT(sync_pass(backend), reports({.pending = 1, .unreadable = true}));
    EXPECT_THAT(queued_orders(backend).value(), ElementsAre(Field(&OutboxOrder::id, "order")));
  }
  // The claim ended with the block above, so the same order now goes through.
  EXPECT_THAT(sync_pass(backend), reports({.sent = 1}));
  EXPECT_THAT(office.orders(), ElementsAre(Field(&TakenOrder::id, "order")));
  EXPECT_THAT(zr_offline::drafts::list_drafts(backend), Contains(Field(&zr_api::Draft::id, "kept")));
}

/// Room that other answers hold says nothing of this one: the server may have taken the order, as when its answer
/// breaks off, so it waits in the outbox, and the look-up of the next pass finds it there.
TEST_F(Offline, AnOrderWhoseAnswerFindsNoRoomWaitsInTheOutboxAndArrivesOnce) {
  {
    zr_base::MemoryClaim answers;
    ASSERT_TRUE(answers.hold(zr_base::most_outside_memory));
    // The push reaches the office here, and it is the answer that finds no room. For "other" the
    // push itself is refused with 503, so the office has not got that one.
    EXPECT_TRUE(must(send(backend, "order")).is_queued());
    queue("other");
    office.come_back();
    EXPECT_THAT(sync_pass(backend), reports({.pending = 2, .unreadable = true}));
  }
  EXPECT_THAT(sync_pass(backend), reports({.sent = 2}));
  EXPECT_THAT(office.orders(), UnorderedElementsAre(Field(&TakenOrder::id, "order"), Field(&TakenOrder::id, "other")));
}

TEST_F(Offline, NothingIsQueuedUnlessTheServerIsUnavailableAndTheWriteSucceeds) {
  // A server that answers with 500 or 401 is there, so the caller gets the error and nothing is
  // put in the outbox.
  for (const auto& [status, error] : {std::pair{500, ApiErrorClass::Other}, {401, ApiErrorClass::Unauthorized}}) {
    office.fail("orders.syncPush", status);
    EXPECT_EQ(send(backend, "order"), zr_base::fail(error));
  }
  // An answer that does not name this order says nothing of it, so it counts as an error and not
  // as accepted.
  office.answer("orders.syncPush", R"({"results": [{"localId": "another", "status": "accepted"}]})");
  EXPECT_EQ(send(backend, "order"), zr_base::fail(ApiErrorClass::Other));
  office.refuse_next_push("customer_unavailable");
  EXPECT_TRUE(must(send(backend, "order")).is_rejected());
  // A refusal does not use the id up: the same order sent again is accepted.
  EXPECT_EQ(must(send(backend, "order")).status, "accepted");

  office.go_down();
  // Without a store there is nowhere to queue, so the lost connection itself is told.
  EXPECT_EQ(send({backend.api, nullptr}, "next"), zr_base::fail(ApiErrorClass::Unavailable));
  // Queueing writes to both tables. Whichever of the two is refused, the outcome is the same and
  // the other write must not stay behind.
  for (const auto writes : {"insert on local_outbox", "insert on local_kv"}) {
    break_writes(database(), writes);
    // Its own outcome, never told as a lost connection: nothing went and nothing waits.
    const auto unsaved = must(send(backend, "next"));
    EXPECT_TRUE(unsaved.is_unsaved()) << writes;
    EXPECT_EQ(unsaved.reason_code, "write_failed") << writes;
    mend_writes(database());
  }
  // Read after writes were mended, so this also shows that nothing was written late.
  EXPECT_THAT(column(database(), "select id from local_outbox union select key from local_kv"), IsEmpty());
}

TEST_F(Offline, AnOrderIsOnDiskAsConfirmedWhileItIsOnItsWay) {
  // Should the program end before the answer, the next start offers back what the disk holds.
  const auto in_progress = [&] {
    // Reads the table without a flush, so it finds only what the send itself has put on disk.
    return column(database(),
                  "select json_extract(value, '$.id') from local_kv where key = "
                  "'desktop.order-in-progress'");
  };
  // Both ways of sending must write the order before it leaves: send_or_queue for a new one,
  // send_unless_held for one offered back.
  for (const bool recovered : {false, true}) {
    const std::string id = recovered ? "recovered" : "new";
    // The write of the order as confirmed failed once, and nothing has asked for another since.
    break_writes(database(), "insert on local_kv");
    zr_offline::drafts::keep_in_progress(backend, draft_of_mugs(id));
    ASSERT_FALSE(backend.store->kept->flush(1s));
    mend_writes(database());

    // Held at the office, the push stays unanswered for as long as the test needs to look at the
    // disk.
    office.hold("orders.syncPush");
    auto sending = std::async(std::launch::async, [&] {
      return recovered ? send_unless_held(backend, id, order_of_mugs(id), draft_of_mugs(id)) : send(backend, id);
    });
    office.wait_for("orders.syncPush");
    EXPECT_THAT(in_progress(), ElementsAre(id)) << id;
    office.release();
    EXPECT_EQ(must(sending.get()).status, "accepted") << id;
    // Otherwise the wait of the second round would be met by the push of the first.
    office.forget_received();
  }
}

TEST_F(Offline, AnOrderWhoseAnswerIsLostIsQueuedAndArrivesOnce) {
  // The server took the first two and answered neither whole; a gateway answered the third in the server's place.
  const std::pair<const char*, Fault> faults[] = {
      {"cut", {.drop = Drop::Midway}},
      {"reset", {.drop = Drop::AfterTaking}},
      {"gateway", {.status = 503, .body = R"({"message":"Service Unavailable"})"}},
  };
  for (const auto& [id, fault] : faults) {
    office.fault("orders.syncPush", fault);
    EXPECT_TRUE(must(send(backend, id)).is_queued()) << id;
  }
  // The two that the office already had count as sent as well: for this machine they are delivered
  // only now.
  EXPECT_EQ(sync_pass(backend).sent, 3u);
  EXPECT_THAT(office.orders(), UnorderedElementsAre(Field(&TakenOrder::id, "cut"), Field(&TakenOrder::id, "reset"),
                                                    Field(&TakenOrder::id, "gateway")));
}

TEST_F(Offline, AnOrderConfirmedAgainWhileItWaitsInTheOutboxWaitsOnceAsLastConfirmed) {
  queue("order");
  // The program ended before it could tell that the order was queued, and its user confirms it again, with a mug more.
  office.fail("orders.syncPush", 503);
  // The entry is replaced rather than joined by a second one, so the pass sends 4 mugs and the
  // first version with 3 is never delivered.
  EXPECT_TRUE(must(send_or_queue(backend, "order", four_mugs(), draft_of_mugs("order"))).is_queued());
  EXPECT_THAT(queued_orders(backend).value(), SizeIs(1));

  EXPECT_EQ(sync_pass(backend).sent, 1u);
  ASSERT_THAT(office.orders(), SizeIs(1));
  EXPECT_EQ(office.orders()[0].payload->at("items").at(0).at("quantity"), 4);
}

TEST_F(Offline, AnOrderThatWaitsInTheOutboxGoesNoMoreOnceTheServerJudgedItSentAgain) {
  for (const bool refused : {true, false}) {
    office.reset();
    queue("order");
    if (refused) office.refuse_next_push("customer_unavailable");
    // The server's word on the new version, refused or accepted, also settles the entry that was
    // waiting. Left in place, that entry would send the older version at the next pass.
    EXPECT_EQ(must(send_or_queue(backend, "order", four_mugs(), draft_of_mugs("order"))).is_rejected(), refused);
    EXPECT_THAT(queued_orders(backend).value(), IsEmpty()) << refused;
    EXPECT_EQ(sync_pass(backend).sent, 0u) << refused;
    EXPECT_THAT(office.orders(), SizeIs(refused ? 0 : 1)) << refused;
    // A refusal told straight to the caller makes no draft, unlike one that a pass meets.
    EXPECT_THAT(zr_offline::drafts::list_drafts(backend), IsEmpty()) << refused;
  }
}

TEST_F(Offline, AKeptOrderThatAPassDeliveredIsKnownWhileTheServerCannotBeAsked) {
  queue("order");
  EXPECT_EQ(sync_pass(backend).sent, 1u);
  // The program ended before the kept order was cleared, and the server is away when it is sent again.
  office.go_down();
  // The server is away, so this can be known only from what the store kept of the delivery.
  EXPECT_EQ(holds_order(backend, "order"), true);
  // Known rather than queued: an order that was delivered must not wait again, even with other
  // contents.
  EXPECT_TRUE(must(send_unless_held(backend, "order", four_mugs(), draft_of_mugs("order"))).is_known());
}

TEST_F(Offline, AKeptOrderThatAPassDeliversAfterItWasOfferedBackIsNotToldSentWhenChanged) {
  // The program ended after it queued the order and before it could tell; the next start offers it back, as the server
  // has not got it yet.
  for (const bool ask_first : {false, true}) {
    office.reset();
    const std::string id = ask_first ? "unchecked" : "checked";
    queue(id);
    // The check is made before the pass delivers the order, so its answer is out of date by the
    // time the user sends.
    ASSERT_EQ(holds_order(backend, id), false);
    EXPECT_EQ(sync_pass(backend).sent, 1u);
    auto changed = four_mugs();
    // The payload carries the id as well, and four_mugs sets it to "order".
    changed.local_order_id = id;
    // Both ways must notice the delivery, whether or not the server is asked again before the
    // send.
    const auto told = ask_first ? send_unless_held(backend, id, changed, draft_of_mugs(id))
                                : send_or_queue(backend, id, changed, draft_of_mugs(id));
    // Told as known and not as accepted, since the server keeps the 3 mugs that the pass delivered
    // and the change to 4 did not arrive.
    EXPECT_TRUE(must(told).is_known()) << id;
    ASSERT_THAT(office.orders(), SizeIs(1));
    EXPECT_EQ(office.orders()[0].payload->at("items").at(0).at("quantity"), 3);
  }
}

TEST_F(Offline, AKeptOrderSentAgainWhileAPassPushesItsFirstVersionIsNotToldSentWhenChanged) {
  queue("order");
  // The push refused while queueing is not the pass's.
  office.forget_received();
  // The server takes the first version from the pass, and its answer never ends.
  const Backend impatient{
      must(zr_api::ApiClient::create(*zr_api::Url::parse(office.url()), {std::string(zr_api::user_agent), 10s, 1s}))
          .with_token(office.token(seeded::rep)),
      backend.store};
  // The office takes the order and then sends its answer without end, so the pass can only give up
  // on it and report itself offline.
  office.fault("orders.syncPush", {.drip = true});
  auto passing = std::async(std::launch::async, [&] { return sync_pass(impatient); });
  // The second send must start while the pass's push is under way; without this wait it could go
  // first and the case would not arise.
  office.wait_for("orders.syncPush");
  // Uses the same store as the pass, which is how the two can know of each other.
  const auto told = send_or_queue(impatient, "order", four_mugs(), draft_of_mugs("order"));
  EXPECT_TRUE(passing.get().offline);
  EXPECT_TRUE(must(told).is_known());
  ASSERT_THAT(office.orders(), SizeIs(1));
  EXPECT_EQ(office.orders()[0].payload->at("items").at(0).at("quantity"), 3);
}

TEST_F(Offline, AnOrderConfirmedAgainWhileAPassPushesItStaysForTheNextPass) {
  queue("order");
  // The push refused while queueing is not the pass's.
  office.forget_received();
  // Keeps the pass between sending the first version and hearing of it, which is when the entry is
  // changed below.
  office.hold("orders.syncPush");
  auto passing = std::async(std::launch::async, [&] { return sync_pass(backend); });
  office.wait_for("orders.syncPush");
  const auto changed = outbox::new_entry("order", zr_api::OutboxOperation::CreateOrder, zr_base::to_json(four_mugs()));
  // Written straight to the outbox under the same id, so the entry now holds 4 mugs while 3 are on
  // their way.
  must(database().run(outbox::enqueue, changed));
  office.release();

  // The answer is for the version that was pushed, not for the one that now waits. Marking the
  // entry as sent would lose the change, so it stays and is not counted.
  EXPECT_EQ(passing.get().sent, 0u);
  ASSERT_THAT(queued_orders(backend).value(), SizeIs(1));
  EXPECT_EQ(queued_orders(backend).value()[0].payload->at("items").at(0).at("quantity"), 4);
}

TEST_F(Offline, AnOrderWhosePushHangsLandsOnlyInItsOwnersStore) {
  office.fault("orders.syncPush", {.hold = true, .status = 503});
  // Takes a copy of the backend, because the fixture's own is replaced below by that of another
  // user.
  auto sending = std::async(std::launch::async, [owner = backend] { return send(owner, "order"); });
  office.wait_for("orders.syncPush");
  backend = sign_in("subrep", seeded::sub_rep);
  office.release();

  EXPECT_TRUE(must(sending.get()).is_queued());
  // The 503 arrives after the other user has signed in, yet the order must go to the store it was
  // sent from.
  EXPECT_THAT(queued_orders(backend).value(), IsEmpty());
  EXPECT_THAT(queued_orders(sign_in()).value(), SizeIs(1));
}

TEST_F(Offline, ARefusedOrderComesBackAsADraftOnceAndCanBeQueuedAgain) {
  ASSERT_TRUE(zr_offline::drafts::save_draft(backend, draft_of_mugs("order")));
  sync_pass(backend);
  queue("order");
  zr_offline::drafts::delete_draft(backend, "order");
  restart();

  office.refuse_next_push("customer_unavailable");
  // The refused order is made a draft in the first pass, and the second must not make it again.
  EXPECT_EQ(sync_pass(backend).drafts_changed, 1u);
  EXPECT_EQ(sync_pass(backend).drafts_changed, 0u);
  const auto returned = zr_offline::drafts::list_drafts(backend);
  ASSERT_THAT(returned, SizeIs(1));
  // The time of the draft is set when it comes back, so it is taken from the result; all else must
  // be as it was queued.
  EXPECT_EQ(returned[0], draft_of_mugs("order", returned[0].updated_at));

  zr_offline::drafts::delete_draft(backend, "order");
  // A returned draft that the user deletes must stay deleted, also after a restart and another
  // pass.
  restart();
  sync_pass(backend);
  EXPECT_THAT(zr_offline::drafts::list_drafts(backend), IsEmpty());

  // The earlier refusal must not block the id: the order is queued and delivered as if new.
  queue("order");
  EXPECT_EQ(sync_pass(backend).sent, 1u);
}

TEST_F(Offline, ARefusedOrderIsNotLostWhenItsDraftCannotBeWrittenAtOnce) {
  queue("order");
  office.refuse_next_push("customer_unavailable");
  // The refusal is recorded in the outbox, but its draft cannot be written.
  break_writes(database(), "insert on local_kv");
  sync_pass(backend);
  // The reopened store takes writes again, and the draft is still missing until a pass makes it.
  restart();
  EXPECT_THAT(zr_offline::drafts::list_drafts(backend), IsEmpty());

  // With the server away, the draft can come only from what the outbox kept of the refused order.
  office.go_down();
  sync_pass(backend);
  EXPECT_THAT(zr_offline::drafts::list_drafts(backend), SizeIs(1));
}

TEST_F(Offline, APassReportsEachDistinctRefusalAlsoWhenALaterStepFails) {
  for (const auto id : {"a", "b", "c", "d"}) queue(id);
  office.fail("orders.syncPush", 503);
  // An empty proposal is queued as well, but it is no order, so the list of queued orders stays at
  // four.
  ASSERT_TRUE(must(send_or_queue(backend, "e", zr_api::ProposalPayload{})).is_queued());
  EXPECT_THAT(queued_orders(backend).value(), SizeIs(4));
  // The refusals meet "a", "b" and "c", and "d" is accepted. That makes three drafts and one order
  // sent, while the code "first", met twice, is reported once.
  for (const auto code : {"first", "second", "first"}) office.refuse_next_push(code);
  // A 401 after the pushes must not wipe out what they already found, and it ends the pass before
  // the drafts are asked for.
  office.fail("orders.syncPull", 401, always);

  const auto report = sync_pass(backend);
  EXPECT_THAT(report.refusals,
              ElementsAre(FieldsAre("create_order", "first", _), FieldsAre("create_order", "second", _),
                          FieldsAre("create_customer", "invalid_payload", _)));
  EXPECT_THAT(report, reports({.sent = 1, .refusals = _, .drafts_changed = 3, .unauthorized = true}));
  EXPECT_THAT(office.received("orders.drafts.changes"), IsEmpty());
}

TEST_F(Offline, APassGoesOnAfterAServerErrorAndGivesNoCountThatItCouldNotRead) {
  queue("order");
  // One 500 alone does not cost the order its turn: the same pass sends it again and then goes on
  // to the drafts.
  office.fail("orders.syncPush", 500);
  EXPECT_THAT(sync_pass(backend), reports({.sent = 1}));
  EXPECT_THAT(office.received("orders.drafts.changes"), SizeIs(1));

  // With the table gone the count is unknown. Reporting 0 would say that nothing waits.
  execute(database(), "drop table local_outbox");
  EXPECT_EQ(sync_pass(backend).pending, std::nullopt);
}

TEST_F(Offline, AnOrderThatTheServerFailsOnEveryTimeComesBackAsADraftAndLetsTheOthersGo) {
  for (const auto id : {"poisoned", "next"}) queue(id);
  // The error comes for every push that holds "poisoned", so a push with both orders fails as
  // well. The pass must still get "next" through.
  office.answer_error({"orders.syncPush", "poisoned"}, "INTERNAL_SERVER_ERROR", always);

  const auto report = sync_pass(backend);
  EXPECT_THAT(
      report,
      reports({.sent = 1, .refusals = ElementsAre(FieldsAre("create_order", "server_error", _)), .drafts_changed = 1}));
  EXPECT_THAT(office.orders(), ElementsAre(Field(&TakenOrder::id, "next")));
  EXPECT_THAT(zr_offline::drafts::list_drafts(backend), ElementsAre(Field(&zr_api::Draft::id, "poisoned")));
  // The failed order has left the outbox and now waits as a draft for its user, so a second pass
  // finds nothing to do.
  EXPECT_THAT(sync_pass(backend), reports({}));
}

TEST_F(Offline, AnOrderThatAnEarlierRunMayHaveSentGoesOnlyOnceTheServerSaysItHasNotGotIt) {
  const auto send_recovered = [&](const std::string& id) {
    // The look-up fails, so send_unless_held cannot rule out that the server has the order. It
    // queues the order without pushing it.
    office.fail("orders.get", 503);
    ASSERT_TRUE(must(send_unless_held(backend, id, order_of_mugs(id), draft_of_mugs(id))).is_queued()) << id;
  };
  // Pushed through the API alone, so the office holds the order while this store knows nothing of
  // it, as after a run that ended too early.
  ASSERT_EQ(must(zr_api::orders_sync_push(
                     backend.api, {{"held", "create_order", zr_base::FreeJson(zr_base::to_json(order_of_mugs("held"))),
                                    "2024-05-10T12:00:00.000Z"}}))
                .results.at(0)
                .status,
            "accepted");
  for (const auto id : {"held", "new", "unlooked"}) send_recovered(id);
  EXPECT_THAT(office.received("orders.syncPush"), SizeIs(1)) << "nothing goes before the server can tell";

  // A server that cannot be reached tells nothing: all wait.
  office.fail("orders.get", 503);
  EXPECT_THAT(sync_pass(backend), reports({.pending = 3, .offline = true}));
  EXPECT_THAT(office.received("orders.syncPush"), SizeIs(1));

  // One that it cannot look up waits; of the others, the one that it holds stays as it was sent first.
  office.answer_error({"orders.get", "unlooked"}, "INTERNAL_SERVER_ERROR", always);
  office.fault("orders.syncPush", {.drop = Drop::Midway});
  EXPECT_THAT(sync_pass(backend), reports({.held = 1, .pending = 2, .drafts_changed = 1, .offline = true}));
  const auto drafts = zr_offline::drafts::list_drafts(backend);
  ASSERT_THAT(drafts, SizeIs(1));
  // The draft gets a fresh id: under "held" the server would take it for a repeat of the order it
  // already has.
  EXPECT_THAT(drafts[0].id, AllOf(Ne("held"), Ne("new"), Ne("unlooked")));
  EXPECT_EQ(drafts[0].lines, draft_of_mugs("held").lines);
  EXPECT_THAT(column(database(), "select last_error from local_outbox where id = 'held'"),
              ElementsAre("already_received"));

  // The answer was lost, so the server now holds this machine's own order: a repeat of it is sent and told so.
  EXPECT_THAT(sync_pass(backend), reports({.sent = 1, .pending = 1}));
  EXPECT_THAT(office.orders(), UnorderedElementsAre(Field(&TakenOrder::id, "held"), Field(&TakenOrder::id, "new")));

  // The look-up of "unlooked" has failed in two passes. It is healed before a third, which would
  // turn the order into a draft.
  office.heal();
  EXPECT_THAT(sync_pass(backend), reports({.sent = 1}));
  EXPECT_THAT(office.orders(), SizeIs(3));
}

TEST_F(Offline, ACorrectionQueuedBeforeTheServerCouldTellGoesOnlyWhileTheRefusedOrderAwaitsOne) {
  for (const bool corrected_first : {false, true}) {
    SCOPED_TRACE(corrected_first ? "an earlier run's correction taken" : "still refused");
    office.reset();
    const std::string id = corrected_first ? "second-correction" : "first-correction";
    // Sends a correction of the refused order past this store, so that the order no longer awaits
    // one when the queued correction gets its turn.
    if (corrected_first) {
      ASSERT_TRUE(zr_api::orders_sync_push(
          backend.api,
          {{"taken-correction", "create_order",
            zr_base::FreeJson(zr_base::to_json(order_of_mugs(seeded::refused_order))), "2024-05-10T12:00:00.000Z"}}));
    }
    // The correction has an id of its own, while the draft's editing and the payload name the
    // refused order. The look-up must therefore follow the refused order and not only the
    // correction's id.
    auto correction = draft_of_mugs(id);
    correction.editing = seeded::refused_order;
    office.fail("orders.get", 503);
    ASSERT_TRUE(must(send_unless_held(backend, id, order_of_mugs(seeded::refused_order), correction)).is_queued());
    office.forget_received();
    if (corrected_first) {
      // Sending would correct an order that was already corrected, so the correction comes back as
      // a draft instead.
      EXPECT_THAT(sync_pass(backend), reports({.held = 1, .drafts_changed = 1}));
    } else {
      EXPECT_THAT(sync_pass(backend), reports({.sent = 1}));
    }
    // Counts pushes for the refused order since forget_received, so the earlier correction is not
    // among them.
    EXPECT_EQ(orders_pushed(office, seeded::refused_order), corrected_first ? 0u : 1u);
  }
}

TEST_F(Offline, AnOrderThatTheServerFailsToLookUpComesBackAsADraftUnderItsOwnIdMarkedAtTheThirdPass) {
  office.fail("orders.get", 503);
  ASSERT_TRUE(
      must(send_unless_held(backend, "unlooked", order_of_mugs("unlooked"), draft_of_mugs("unlooked"))).is_queued());
  // An order that cannot be looked up must not keep the others from going.
  queue("next");
  office.answer_error({"orders.get", "unlooked"}, "INTERNAL_SERVER_ERROR", always);
  EXPECT_THAT(sync_pass(backend), reports({.sent = 1, .pending = 1}));
  // Two failed look-ups leave the order waiting without a word; the third ends the waiting.
  EXPECT_THAT(sync_pass(backend), reports({.pending = 1}));
  EXPECT_THAT(zr_offline::drafts::list_drafts(backend), IsEmpty());

  EXPECT_THAT(sync_pass(backend),
              reports({.refusals = ElementsAre(FieldsAre("create_order", "not_looked_up", _)), .drafts_changed = 1}));
  const auto drafts = zr_offline::drafts::list_drafts(backend);
  ASSERT_THAT(drafts, SizeIs(1));
  // Under the id that the server knows a repeat by, and marked, so that confirming it asks the server first.
  EXPECT_EQ(drafts[0].id, "unlooked");
  EXPECT_EQ(drafts[0].may_be_at_server, true);
  EXPECT_EQ(drafts[0].lines, draft_of_mugs("unlooked").lines);
  // Told once, and never sent unasked.
  office.heal();
  // The server could answer the look-up now, but the order is out of the outbox, so it goes only
  // if its user confirms it again.
  EXPECT_THAT(sync_pass(backend), reports({}));
  EXPECT_THAT(office.orders(), ElementsAre(Field(&TakenOrder::id, "next")));
}

TEST_F(Offline, APassForgetsTheEntriesThatTheServerTookMoreThanThirtyDaysAgo) {
  for (const auto id : {"old", "recent", "refused", "waiting"}) queue(id);
  // Days are counted as 86400 seconds, so the limit of 30 falls between the entries of 31 and 29
  // days. The refused entry is as old as the forgotten one and the waiting one has no date set
  // here: age counts only for what the server took.
  execute(database(),
          "update local_outbox set status = 'synced', processed_at = unixepoch() - 31 * 86400 where id = 'old';"
          "update local_outbox set status = 'synced', processed_at = unixepoch() - 29 * 86400 where id = 'recent';"
          "update local_outbox set status = 'failed', processed_at = unixepoch() - 31 * 86400 where id = 'refused'");
  // Clearing out old entries needs no server, so it must also happen in a pass that finds none.
  office.go_down();
  sync_pass(backend);
  EXPECT_THAT(column(database(), "select id from local_outbox where operation = 'create_order' order by id"),
              ElementsAre("recent", "refused", "waiting"));
}

TEST_F(Offline, APassOfANewSignInWaitsForTheOneThatOutlivedTheLast) {
  queue("order");
  office.forget_received();
  office.hold("orders.syncPush");
  // The backend is passed by value, so the pass keeps its own hold on the store after the fixture
  // lets go.
  auto first = std::async(std::launch::async, sync_pass, backend);
  office.wait_for("orders.syncPush");
  // One more hold, kept for comparing below and for trying the lock.
  const auto outliving = backend.store;
  backend.store.reset();
  const Backend next = sign_in();
  // The new sign-in is given the store that the pass still holds, and the pass holds that store's turn: the next
  // pass waits for it.
  EXPECT_EQ(next.store, outliving);
  const bool turn_free = outliving->sync_pass.try_lock();
  // Given back at once, so that a failed check does not leave both passes waiting for the lock.
  if (turn_free) outliving->sync_pass.unlock();
  EXPECT_FALSE(turn_free);
  auto second = std::async(std::launch::async, sync_pass, next);
  office.release();

  EXPECT_EQ(first.get().sent, 1u);
  // By its turn the order is already delivered, so the second pass sends nothing and the office
  // sees one push.
  EXPECT_EQ(second.get().sent, 0u);
  EXPECT_THAT(office.received("orders.syncPush"), SizeIs(1));
}

/// What the searches hold in memory, made again after a pass that changed the store, takes about a second at thirty
/// times the large set: the pass's report, which the representative sees, does not wait for it.
TEST_F(Offline, APassReportsBeforeWhatTheSearchesHoldIsMadeAgain) {
  sync_pass(backend);
  // Makes the held data once, so that the change below has something to put out of date.
  hold_searched(backend);
  queue("order");
  // As a change to a customer, which what the searches hold must follow.
  execute(database(), "update sk_customers set nome = nome where rowid = (select min(rowid) from sk_customers)");
  const auto holds = [&] {
    return std::pair(must(database().run(zr_store::queries::holds_customers)),
                     must(database().run(zr_store::queries::holds_products)));
  };
  ASSERT_EQ(holds(), std::pair(false, true));

  // A connection opened from here on waits for the disk until it is let go, as a slow one would keep it.
  HeldReads reads;
  reads.hold();
  auto pass = std::async(std::launch::async, [&] { return sync_pass(backend); });
  // A pass that waited for the held reads could not finish, so running into the 10 seconds means
  // that the report depends on them.
  const bool reported = pass.wait_for(10s) == std::future_status::ready;
  // Released before the assertion: the future waits in its destructor, and a failed test would
  // otherwise hang there.
  reads.release();
  ASSERT_TRUE(reported) << "the report waited for what the searches hold";
  EXPECT_THAT(pass.get(), reports({.sent = 1}));
  // The report has come and the customers are still not held, so the pass left that work to be
  // asked for separately.
  EXPECT_EQ(holds(), std::pair(false, true));

  reads.hold();
  auto holding = std::async(std::launch::async, [&] { hold_searched(backend); });
  // Shows that hold_searched does read from the disk, which the pass above was seen not to wait
  // for.
  ASSERT_TRUE(reads.reached(10s));
  reads.release();
  holding.get();
  EXPECT_EQ(holds(), std::pair(true, true));
  office.go_down();
  EXPECT_THAT(must(customers_list(backend, {.search = "emporio sao jose", .limit = 5})).items,
              ElementsAre(Field(&zr_api::Customer::trade_name, "Empório São José")));
}

TEST_F(Offline, TheStoreAnswersInTheUnavailableServersPlace) {
  // Fills the store, the only source of answers once the office is down.
  sync_pass(backend);
  const auto online = must(products_list(backend, {.search = "caneca lisa azul cobalto", .limit = 1}));
  office.go_down();

  const auto page = must(products_list(backend, {.search = "123", .limit = 50}));
  EXPECT_EQ(page.price_table, online.price_table);
  EXPECT_EQ(page.items.at(0).price, 10);
  EXPECT_EQ(page.items.at(0).stock_by_branch, online.items.at(0).stock_by_branch);
  // The text 123 finds the code 123 and also 1234, which begins with it.
  EXPECT_THAT(found_products("123"), ElementsAre(123, 1234));
  // The percent sign is taken as written. As a wildcard of SQL it would match every product with
  // 50 in it.
  EXPECT_THAT(found_products("50%"), ElementsAre(2003));
  EXPECT_THAT(must(customers_list(backend, {.search = "emporio sao jose", .limit = 50})).items,
              Contains(Field(&zr_api::Customer::trade_name, "Empório São José")));
  EXPECT_THAT(must(products_branch_stock(backend, Branch::Wmb, {123})), ElementsAre(FieldsAre(123, 3)));
  EXPECT_THAT(must(payment_types_list_enabled(backend)), Contains(FieldsAre(12, "Boleto 28 dias", 28, 150)));
  EXPECT_THAT(must(products_detail(backend, 123)).prices, SizeIs(3));
  EXPECT_THAT(must(products_filter_options(backend)).branches, Not(IsEmpty()));
  EXPECT_THAT(must(customers_places(backend, true)).cities, Contains(FieldsAre("SP", "Campinas", _)));
  EXPECT_EQ(product_code_by_reference(backend, {"7891000001233"}), 123);

  // The store lacks this product but cannot say that the server does, so the answer is that the
  // server is unavailable rather than that there is no such product.
  EXPECT_EQ(products_detail(backend, 404).error(), ApiErrorClass::Unavailable);
  EXPECT_EQ(products_detail({backend.api, nullptr}, 123).error(), ApiErrorClass::Unavailable);
  // A 500 comes from a server that is there, so the store does not step in, though it holds the
  // product.
  office.go_down({.status = 500});
  EXPECT_EQ(products_detail(backend, 123).error(), ApiErrorClass::Other);
}

TEST_F(Offline, AScanThatTheStoreCannotLookUpFindsNothingAndIsLogged) {
  sync_pass(backend);
  LogCapture log(zr_base::log::Level::Warn);
  // Makes the look-up itself fail, as opposed to finding no such code. The caller sees the same
  // empty result, and the log is where the two differ.
  execute(database(), "alter table sk_products rename to sk_products_gone");

  EXPECT_EQ(product_code_by_reference(backend, {"7891000001233"}), std::nullopt);
  EXPECT_THAT(log.take(), Contains("a scanned code was not looked up"));
}

TEST_F(Offline, TheAccountsBranchesAreKeptAndLimitOnlyItsOwnSearches) {
  sync_pass(backend);
  set_account_branches(backend, {Branch::Wmb});
  restart();
  EXPECT_THAT(account_branches(backend), Optional(ElementsAre(Branch::Wmb)));
  // The branches are kept in the user's own store, so another user's has none.
  EXPECT_EQ(account_branches(sign_in("subrep", seeded::sub_rep)), std::nullopt);

  office.go_down();
  EXPECT_THAT(found_products("123"), ElementsAre(123));
  // Product 1234 is not among those of WMB. Asking for SADIK does not widen the search beyond the
  // account's branches.
  EXPECT_THAT(found_products("123", {Branch::Sadik}), ElementsAre(123));
  // An empty list lifts the limit, so the branch asked for decides alone: SADIK has both products,
  // WMB only 123.
  set_account_branches(backend, {});
  EXPECT_THAT(found_products("123", {Branch::Sadik}), ElementsAre(123, 1234));
  EXPECT_THAT(found_products("123", {Branch::Wmb}), ElementsAre(123));
}

TEST_F(Offline, ExitWritesTheValuesOfAStoreThatATaskStillHolds) {
  break_writes(database(), "insert on local_kv");
  zr_offline::drafts::keep_in_progress(backend, draft_of_mugs("order"));
  // The value stays unwritten in memory, and mending the writes does not by itself make the writer
  // try again.
  ASSERT_FALSE(backend.store->kept->flush(30s));
  mend_writes(database());

  // The fixture still holds the store, so nothing closes it; its waiting value must be written all
  // the same.
  flush_open_stores(30s);
  EXPECT_THAT(column(database(), "select key from local_kv"), ElementsAre("desktop.order-in-progress"));
}

}  // namespace
}  // namespace zr_offline
