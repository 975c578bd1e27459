#include <gmock/gmock.h>

#include "support/in_turn.h"
#include "support/orders.h"
#include "support/screen_env.h"
#include "support/store.h"
#include "zr_desktop/screens/order_form/rejection.h"
#include "zr_desktop/screens/order_form/update.h"
#include "zr_offline/drafts/drafts.h"
#include "zr_offline/store.h"

// What the form does with the server's verdict on an order. What it writes of the order is done in turn by the shell;
// without a store nothing is kept, and so a change that must be saved apart is refused.
namespace zr_desktop::screens::order_form {
namespace {

struct SendingTheOrder : testing::Test, zr_test::ScreenEnv {
  zr_test::InTurn shell;
  OrderForm form{.order = {.id = "order-1", .customer = zr_api::Chosen{.code = 4}}, .dirty = true};

  Updated answer(std::string status) {
    const Token token = form.submission.start();
    return update(form, Submitted{{token, zr_api::PushResult{.local_id = "order-1", .status = std::move(status)}}},
                  env);
  }

  std::string toast_of(const Updated& updated) {
    for (const auto& asked : updated.outcome.asks)
      if (const auto* toast = std::get_if<ask::Toast>(&asked)) return toast->text;
    return "";
  }
};

// Taken or queued, the form ends on the verdict's turn, and what is kept of it goes in turn before the drafts are read
// again.
TEST_F(SendingTheOrder, ATakenOrQueuedOrderEndsTheFormAtOnce) {
  const auto sent = answer("accepted");
  EXPECT_EQ(sent.ending, Ending::Sent);
  EXPECT_EQ(toast_of(sent), "") << "the order's page that opens says where it stands";
  EXPECT_FALSE(sent.outcome.task.empty()) << "the order in progress is cleared";
  EXPECT_TRUE(shell.run(sent.outcome.task).empty()) << "and nothing waits for it";

  const auto queued = answer("queued");
  EXPECT_EQ(queued.ending, Ending::Queued);
  EXPECT_TRUE(std::holds_alternative<ask::Queued>(queued.outcome.asks.at(0)));
  EXPECT_FALSE(form.dirty);
}

// A code with a text of its own is told by it; otherwise the office's words stand as they came, in every language.
TEST(RefusedOrders, AreToldByTheirCodesTextElseByTheOfficesOwnWords) {
  using Code = std::optional<std::string>;
  for (const auto language : {zr_core::Language::PtBr, zr_core::Language::En, zr_core::Language::Es}) {
    const auto t = i18n::Translations::load(language).value();
    for (const auto& [code, reason, told] :
         {std::tuple{Code{"below_payment_minimum"}, Code{"Abaixo do mínimo"},
                     t("orders.rejection.below_payment_minimum")},
          {Code{"no_such_code"}, Code{"Cliente bloqueado no ERP"}, std::string("Cliente bloqueado no ERP")},
          {Code{}, Code{"Cliente bloqueado no ERP"}, std::string("Cliente bloqueado no ERP")},
          {Code{}, Code{""}, std::string()},
          {Code{"no_such_code"}, Code{}, t("orders.form.failed")}})
      EXPECT_EQ(rejection_text(t, code, reason), told) << static_cast<int>(language) << " " << code.value_or("-");
  }
}

// An order that the server holds as first sent: its change is saved apart in turn, and until then the form is still
// sending, so that nothing leaves it or sends it again. Refused, it stays with the reason; saved, it ends.
TEST_F(SendingTheOrder, AChangeToAnOrderTheServerHoldsIsSavedApartBeforeTheFormEnds) {
  const auto known = answer("known");
  EXPECT_EQ(known.ending, Ending::None);
  EXPECT_TRUE(known.outcome.asks.empty()) << "nothing is told before the change is saved";
  EXPECT_TRUE(form.submitting());
  EXPECT_EQ(intercept_navigation(form), Leaving::Refused);
  EXPECT_EQ(update(form, LeaveMessage::Discard, env).ending, Ending::None);

  const auto given = shell.run(known.outcome.task);
  ASSERT_EQ(given.size(), 1u);
  const auto refused = update(form, std::get<KeptApart>(given[0]), env);
  EXPECT_EQ(refused.ending, Ending::None);
  EXPECT_FALSE(form.submitting());
  EXPECT_EQ(form.failure, t("orders.recovery.alreadyReceivedUnsaved"));
  EXPECT_EQ(toast_of(refused), t("orders.recovery.alreadyReceivedUnsaved"));
  EXPECT_TRUE(form.dirty) << "the form holds the change, and sending again tries the draft again";

  (void)answer("known");
  const auto saved = update(form, KeptApart{true}, env);
  EXPECT_EQ(saved.ending, Ending::Sent);
  EXPECT_EQ(toast_of(saved), t("orders.recovery.alreadyReceived"));
  EXPECT_FALSE(form.dirty);
  EXPECT_EQ(update(form, KeptApart{true}, env).ending, Ending::None) << "an answer counts once";
}

/// As `SendingTheOrder`, with a store of its own, to see what is kept.
struct SendingAKeptOrder : SendingTheOrder {
  zr_test::TempDir folder;
  const zr_desktop::Backend kept{backend.api, zr_offline::open_store(folder / "rep", zr_test::store_key_digits)};
  const zr_desktop::Env kept_env{{t, preferences, user, nullptr, branches}, kept};
};

// The order leaves only once what was confirmed is kept, however long the work queued before the keeping takes: the
// sending's worker writes what is kept to the disk before the order goes, and would write an older order in progress.
TEST_F(SendingAKeptOrder, TheOrderLeavesOnlyOnceWhatWasConfirmedIsKept) {
  form.order = zr_test::draft_of_mugs("order-1");
  form.order.kind = zr_core::OrderKind::Bonus;
  form.order.due_date = "2024-05-17";
  form.step = FormStep::Review;
  shell.lane_waits = true;
  const auto confirmed = update(form, ReviewMessage{Confirm{}}, kept_env);
  ASSERT_TRUE(form.submitting());
  confirmed.outcome.task.start(shell, zr_gui::Send<Message>([](Message) {}));
  EXPECT_EQ(shell.spawned, 0) << "nothing leaves before the keeping";
  EXPECT_EQ(zr_offline::drafts::read_in_progress(kept), std::nullopt);

  shell.run_lane();
  EXPECT_EQ(shell.spawned, 1);
  const auto kept_order = zr_offline::drafts::read_in_progress(kept);
  ASSERT_TRUE(kept_order);
  EXPECT_EQ(kept_order->notes, "By Friday");
}

// Taken, the order's kept copy and its own draft, saved while the form stayed open, go; another draft stays.
TEST_F(SendingAKeptOrder, ATakenOrderLeavesNothingOfItselfKept) {
  zr_offline::drafts::keep_in_progress(kept, form.order);
  ASSERT_TRUE(zr_offline::drafts::save_draft(kept, form.order));
  ASSERT_TRUE(zr_offline::drafts::save_draft(kept, {.id = "another", .notes = "later"}));
  const Token token = form.submission.start();
  const auto sent =
      update(form, Submitted{{token, zr_api::PushResult{.local_id = "order-1", .status = "accepted"}}}, kept_env);
  ASSERT_EQ(sent.ending, Ending::Sent);
  EXPECT_TRUE(shell.run(sent.outcome.task).empty());
  EXPECT_EQ(zr_offline::drafts::read_in_progress(kept), std::nullopt);
  const auto saved = zr_offline::drafts::list_drafts(kept);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].id, "another");
}

}  // namespace
}  // namespace zr_desktop::screens::order_form
