#include <gmock/gmock.h>

#include "support/in_turn.h"
#include "support/screen_env.h"
#include "support/store.h"
#include "zr_desktop/screens/orders/update.h"
#include "zr_offline/drafts/drafts.h"
#include "zr_offline/store.h"

// What the orders section does with the order that was in progress when the program last ended. What it reads and
// writes of it is done in turn by the shell, and comes back as a message; without a store nothing was kept.
namespace zr_desktop::screens::orders {
namespace {

struct Recovery : testing::Test, zr_test::ScreenEnv {
  zr_test::InTurn shell;
  OrdersScreen screen;

  static zr_api::Draft interrupted() {
    return {.id = "order-1", .customer = zr_api::Chosen{.code = 4}, .notes = "by noon"};
  }

  /// The one message that the outcome's work in turn gives.
  Message given_by(const Outcome& outcome) {
    auto given = shell.run(outcome.task);
    EXPECT_EQ(given.size(), 1u);
    return given.empty() ? Message{CloseAll{}} : std::move(given[0]);
  }

  std::vector<std::string> toasts(const Outcome& outcome) {
    std::vector<std::string> texts;
    for (const auto& asked : outcome.asks)
      if (const auto* toast = std::get_if<ask::Toast>(&asked)) texts.push_back(toast->text);
    return texts;
  }
};

// The order in progress is read in turn; only one with a customer is looked up at the server, on a worker.
TEST_F(Recovery, OnlyAnInterruptedOrderWithACustomerIsLookedUp) {
  const auto read = std::get<InProgressRead>(given_by(start(screen, env)));
  EXPECT_FALSE(read.draft) << "no store keeps one";
  EXPECT_TRUE(update(screen, read, env).task.empty());

  zr_api::Draft chosen_nobody = interrupted();
  chosen_nobody.customer.reset();
  EXPECT_TRUE(update(screen, InProgressRead{chosen_nobody}, env).task.empty());

  (void)shell.run(update(screen, InProgressRead{interrupted(), true}, env).task);
  EXPECT_EQ(shell.spawned, 1) << "the server is asked on a worker";
  EXPECT_FALSE(screen.recovery) << "nothing is offered before the server answers";
}

// Unless the server holds it, the order is offered back, unchecked when the server could not say; answered, the offer
// is closed, and a discarded order is cleared by the shell, in turn.
TEST_F(Recovery, AnOrderTheServerDoesNotHoldIsOfferedBack) {
  for (const std::optional<bool> held : {std::optional(false), std::optional<bool>()}) {
    screen = {};
    const auto outcome = update(screen, RecoveryLooked{interrupted(), held, true}, env);
    EXPECT_TRUE(outcome.task.empty());
    ASSERT_TRUE(screen.recovery);
    EXPECT_EQ(screen.recovery->id, "order-1");
    EXPECT_EQ(screen.recovery_unchecked, !held.has_value());
    EXPECT_TRUE(screen.recovery_left);
  }

  const auto discarded = update(screen, RecoverOrder{false}, env);
  EXPECT_FALSE(screen.recovery);
  EXPECT_FALSE(discarded.task.empty()) << "the order in progress is cleared";
  EXPECT_TRUE(discarded.asks.empty());
  EXPECT_TRUE(update(screen, RecoverOrder{false}, env).task.empty()) << "an offer is answered once";
}

// An order that the server holds is settled in turn: what is kept of it is saved as a draft or cleared, and only then
// does the screen say which, or offer it back once more when its change could not be saved.
TEST_F(Recovery, AnOrderTheServerHoldsIsSettledBeforeTheUserIsTold) {
  RecoveryLooked unchanged{interrupted(), true};
  const auto settling = update(screen, unchanged, env);
  EXPECT_TRUE(settling.asks.empty()) << "nothing is told before what is kept is settled";
  EXPECT_EQ(std::get<RecoverySettled>(given_by(settling)).settled, Settled::Sent);

  RecoveryLooked untold{interrupted(), true, false, std::nullopt};
  EXPECT_EQ(std::get<RecoverySettled>(given_by(update(screen, untold, env))).settled, Settled::Unsaved)
      << "without a store the version that the server may not hold is saved nowhere";

  for (auto [settled, key] : {std::pair{Settled::Sent, "orders.recovery.alreadySent"},
                              {Settled::Received, "orders.recovery.alreadyReceived"},
                              {Settled::ReceivedUntold, "orders.recovery.notLookedUp"}}) {
    screen = {};
    const auto told = update(screen, RecoverySettled{unchanged, settled}, env);
    EXPECT_THAT(toasts(told), testing::ElementsAre(t(key)));
    EXPECT_EQ(told.asks.size(), 2u) << "and the orders' page is shown, opening the order: " << key;
    EXPECT_FALSE(screen.recovery);

    screen.sub_screen = detail::DetailScreen{};
    EXPECT_EQ(update(screen, RecoverySettled{unchanged, settled}, env).asks.size(), 1u) << "a page on show stays";
  }

  screen = {};
  const auto offered = update(screen, RecoverySettled{untold, Settled::Unsaved}, env);
  EXPECT_TRUE(offered.asks.empty());
  ASSERT_TRUE(screen.recovery);
  EXPECT_TRUE(screen.recovery_unchecked);
}

// A form with nothing to lose is left at once, and its order in progress is cleared as the user goes; one that asks
// first holds the navigation back and clears nothing.
TEST_F(Recovery, AFormLeftAtOnceTakesItsOrderInProgressWithIt) {
  const Command elsewhere = command::Navigate{Section::Customers};
  auto nothing_open = holds_back(screen, elsewhere, env);
  EXPECT_FALSE(nothing_open.held);
  EXPECT_TRUE(nothing_open.going.task.empty());

  screen.sub_screen = order_form::OrderForm{.order = interrupted()};
  auto untouched = holds_back(screen, elsewhere, env);
  EXPECT_FALSE(untouched.held);
  EXPECT_FALSE(untouched.going.task.empty());

  std::get<order_form::OrderForm>(screen.sub_screen).dirty = true;
  auto asking = holds_back(screen, elsewhere, env);
  EXPECT_TRUE(asking.held);
  EXPECT_TRUE(asking.going.task.empty());
  EXPECT_TRUE(screen.pending_navigation);
}

// Reopening the recovered order while another, typed one is open: the typed form asks first, and the recovered one
// opens only once the user has left it through that dialog. Staying keeps the offer.
TEST_F(Recovery, ARecoveredOrderWaitsUntilTheTypedFormIsLeft) {
  const Command to_orders = command::Navigate{Section::Orders};
  for (auto answer : {order_form::LeaveMessage::Discard, order_form::LeaveMessage::Stay}) {
    SCOPED_TRACE(static_cast<int>(answer));
    screen = {};
    screen.sub_screen = order_form::OrderForm{.order = {.id = "typed", .notes = "two crates"}, .dirty = true};
    screen.recovery = interrupted();

    auto reopening = update(screen, RecoverOrder{true}, env);
    ASSERT_EQ(reopening.asks.size(), 1u);
    EXPECT_TRUE(holds_back(screen, to_orders, env).held) << "the shell hands the navigation to the form first";
    (void)update(screen, given_by(reopening), env);
    const auto* typed = std::get_if<order_form::OrderForm>(&screen.sub_screen);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->order.id, "typed");
    EXPECT_TRUE(typed->leave_dialog);
    EXPECT_TRUE(screen.pending_navigation);

    auto left = update(screen, ForForm{answer}, env);
    if (answer == order_form::LeaveMessage::Stay) {
      EXPECT_EQ(std::get<order_form::OrderForm>(screen.sub_screen).order.id, "typed");
      ASSERT_TRUE(screen.recovery) << "the offer stays for later";
      EXPECT_EQ(screen.recovery->id, "order-1");
      continue;
    }
    EXPECT_FALSE(screen.recovery);
    for (auto& given : shell.run(left.task)) (void)update(screen, std::move(given), env);
    const auto* recovered = std::get_if<order_form::OrderForm>(&screen.sub_screen);
    ASSERT_TRUE(recovered) << "the recovered order opens once the typed one is left";
    EXPECT_EQ(recovered->order.id, "order-1");
  }
}

/// As `Recovery`, with a store of its own, to see what is kept.
struct KeptRecovery : Recovery {
  zr_test::TempDir folder;
  const zr_desktop::Backend kept{backend.api, zr_offline::open_store(folder / "rep", zr_test::store_key_digits)};
  const zr_desktop::Env kept_env{{t, preferences, user, nullptr, branches}, kept};
};

// Discarding the offer clears the recovered order's kept copy, but not that of another order opened and typed since,
// which took its place.
TEST_F(KeptRecovery, DiscardingTheOfferClearsOnlyTheRecoveredOrder) {
  const zr_api::Draft typed{.id = "typed", .customer = zr_api::Chosen{.code = 5}, .notes = "two crates"};
  for (const auto& [in_progress, stays] : {std::pair{interrupted(), false}, {typed, true}}) {
    SCOPED_TRACE(in_progress.id);
    zr_offline::drafts::keep_in_progress(kept, in_progress);
    screen.recovery = interrupted();
    shell.run(update(screen, RecoverOrder{false}, kept_env).task);
    EXPECT_FALSE(screen.recovery);
    const auto left = zr_offline::drafts::read_in_progress(kept);
    EXPECT_EQ(left ? left->id : "none", stays ? "typed" : "none");
  }
}

}  // namespace
}  // namespace zr_desktop::screens::orders
