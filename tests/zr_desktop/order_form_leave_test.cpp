#include <gmock/gmock.h>

#include "support/in_turn.h"
#include "support/screen_env.h"
#include "zr_desktop/screens/orders/update.h"

// Leaving the order form writes to the store, and whether the form closes waits for the answer. Without a store no
// draft is kept, which is the refusal that these tests see; the others are given as the shell would give them.
namespace zr_desktop::screens::order_form {
namespace {

struct LeavingTheForm : testing::Test, zr_test::ScreenEnv {
  zr_test::InTurn shell;

  static OrderForm asking() {
    OrderForm form{.order = {.id = "order-1", .customer = zr_api::Chosen{.code = 4}, .notes = "by noon"},
                   .dirty = true};
    form.leave_dialog = true;
    return form;
  }

  /// Saving is asked for, and the form waits for the draft.
  Task<Message> save(OrderForm& form) {
    auto [outcome, ending] = update(form, LeaveMessage::SaveDraft, env);
    EXPECT_EQ(ending, Ending::None);
    EXPECT_TRUE(form.saving_draft);
    EXPECT_TRUE(form.leave_dialog) << "the dialog stays until the form closes or stays";
    return std::move(outcome.task);
  }
};

// While the draft is written, the dialog takes no second choice, and what comes for the form waits: refused, the form
// stays as it was, says why, and then takes what waited; nothing typed is lost, and nothing is saved twice.
TEST_F(LeavingTheForm, ARefusedDraftKeepsTheFormOpenWithWhatCameMeanwhile) {
  OrderForm form = asking();
  const auto saving = save(form);

  for (auto again : {LeaveMessage::SaveDraft, LeaveMessage::Discard, LeaveMessage::Stay, LeaveMessage::Leave}) {
    auto [outcome, ending] = update(form, again, env);
    EXPECT_TRUE(outcome.task.empty()) << static_cast<int>(again);
    EXPECT_EQ(ending, Ending::None);
  }
  EXPECT_EQ(intercept_navigation(form), Leaving::Asking);
  auto waited = update(form, NotesEdited{"by noon, at the back door"}, env);
  EXPECT_TRUE(waited.outcome.task.empty()) << "nothing is kept of a form that may be going away";
  EXPECT_EQ(form.order.notes, "by noon");

  const auto given = shell.run(saving);
  ASSERT_EQ(given.size(), 1u);
  const auto* saved = std::get_if<DraftSaved>(&given[0]);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->refused, DraftRefusal::NoStore);

  auto [outcome, ending] = update(form, *saved, env);
  EXPECT_EQ(ending, Ending::None);
  EXPECT_FALSE(form.saving_draft);
  EXPECT_FALSE(form.leave_dialog);
  EXPECT_EQ(form.order.notes, "by noon, at the back door");
  EXPECT_FALSE(outcome.task.empty()) << "what was typed meanwhile is kept as the order in progress";
  ASSERT_EQ(outcome.asks.size(), 1u);
  const auto* toast = std::get_if<ask::Toast>(&outcome.asks[0]);
  ASSERT_TRUE(toast);
  EXPECT_EQ(toast->text, t("orders.drafts.saveFailed"));
  EXPECT_TRUE(toast->is_error);

  EXPECT_TRUE(update(form, *saved, env).outcome.asks.empty()) << "an answer counts once";
}

TEST_F(LeavingTheForm, TheToastSaysWhyTheDiskRefusedTheDraft) {
  for (auto [refused, key] : {std::pair{DraftRefusal::DiskFull, "desktop.disk.draftFull"},
                              {DraftRefusal::Refused, "desktop.disk.draftFailed"}}) {
    OrderForm form = asking();
    (void)save(form);
    auto [outcome, ending] = update(form, DraftSaved{refused}, env);
    EXPECT_EQ(ending, Ending::None) << key;
    ASSERT_EQ(outcome.asks.size(), 1u) << key;
    EXPECT_EQ(std::get<ask::Toast>(outcome.asks[0]).text, t(key));
  }
}

// A navigation asked for while the draft is written is held back as the dialog holds it, and goes once the form
// closes; what came for the form meanwhile goes with it.
TEST_F(LeavingTheForm, ASavedDraftClosesTheFormAndThenGoesWhereTheUserAsked) {
  orders::OrdersScreen screen;
  screen.sub_screen = asking();
  auto& form = std::get<OrderForm>(screen.sub_screen);
  (void)save(form);
  (void)update(form, NotesEdited{"never kept"}, env);

  const Command elsewhere = command::Navigate{Section::Customers};
  EXPECT_TRUE(orders::holds_back(screen, elsewhere, env).held);
  ASSERT_TRUE(std::holds_alternative<OrderForm>(screen.sub_screen));

  auto outcome = orders::update(screen, orders::ForForm{DraftSaved{}}, env);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(screen.sub_screen));
  ASSERT_EQ(outcome.asks.size(), 1u);
  const auto* go = std::get_if<ask::Go>(&outcome.asks[0]);
  ASSERT_TRUE(go);
  EXPECT_EQ(std::get<command::Navigate>(go->command).section, Section::Customers);
}

}  // namespace
}  // namespace zr_desktop::screens::order_form
