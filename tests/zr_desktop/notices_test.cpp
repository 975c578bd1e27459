#include <gmock/gmock.h>

#include "support/files.h"
#include "support/in_turn.h"
#include "support/screen_env.h"
#include "zr_base/record.h"
#include "zr_desktop/screens/notices/notices.h"
#include "zr_desktop/screens/stock_alerts/state.h"
#include "zr_session/json_file.h"

// The notices and the stock alerts keep their marks in files of their own. An update writes nothing: it returns the
// writing, which the drafts' lane does after what was queued there before, so that the window never waits for the
// disk and the latest marks are the ones left on it.
namespace zr_desktop::screens {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct KeptMarks : testing::Test, zr_test::ScreenEnv {
  zr_test::TempDir folder;
  zr_test::InTurn runtime;

  KeptMarks() { runtime.lane_waits = true; }

  template <class State, class Message>
  OutcomeOf<Message> send(State& state, Message message) {
    auto outcome = update(state, std::move(message), env);
    std::ignore = runtime.run(outcome.task);
    return outcome;
  }
};

TEST_F(KeptMarks, TheNoticesMarksAreWrittenInTheDraftsLaneAsTheyChangeAndOnlyThere) {
  const auto path = folder / "notices.json";
  const zr_session::StockLine low{
      .kind = "low", .day = "2025-03-14", .names = {"Caneca"}, .at = "2025-03-14T10:00:00Z"};
  const std::string low_id = "stock-alerts:low:2025-03-14";
  notices::Notices notices;
  std::ignore = start(notices, path, {low}, env);
  ASSERT_EQ(notices.items().size(), 1u);

  const auto opened = send(notices, notices::Message{notices::Open{low_id}});
  EXPECT_EQ(opened.asks.size(), 1u) << "the stock alerts of that kind and day";
  std::ignore = send(notices, notices::Message{notices::Dismiss{"banner-a"}});
  std::ignore = send(notices, notices::Message{notices::PanelShown{true}});
  std::ignore = send(notices, notices::Message{notices::Delete{low_id}});
  std::ignore = send(notices, notices::Message{notices::PanelShown{false}});
  EXPECT_THAT(notices.marks.deleted, ElementsAre(low_id)) << "closing the panel keeps the deletion";
  EXPECT_FALSE(std::filesystem::exists(path)) << "an update writes nothing itself";

  runtime.run_lane();
  EXPECT_EQ(zr_session::json_file::load_notice_marks(path), notices.marks);

  // A kind and day told again shows as unread and undeleted, in the window and in the file.
  std::ignore = send(notices, notices::Message{notices::LinesChanged{{low}, {low}}});
  EXPECT_THAT(notices.marks.read, IsEmpty());
  EXPECT_THAT(notices.marks.deleted, IsEmpty());
  EXPECT_EQ(notices.unread_count(), 1u);
  EXPECT_NE(zr_session::json_file::load_notice_marks(path), notices.marks);
  runtime.run_lane();
  EXPECT_EQ(zr_session::json_file::load_notice_marks(path), notices.marks);
}

TEST_F(KeptMarks, WithoutFoldersTheNoticesMarksLastUntilSignOutAndNothingIsQueued) {
  notices::Notices notices;
  std::ignore = start(notices, std::nullopt, {}, env);
  for (notices::Message message : {notices::Message{notices::Dismiss{"banner-a"}}, {notices::MarkAllRead{}}})
    EXPECT_TRUE(update(notices, std::move(message), env).task.empty());
  EXPECT_THAT(notices.marks.dismissed, ElementsAre("banner-a"));
}

zr_api::PullAnswer alerts_at(std::vector<std::pair<std::string, zr_base::clock::Millis>> alerts) {
  zr_api::PullDelta delta{.resource = "stock-alerts", .cursor = "next"};
  for (const auto& [id, at] : alerts)
    delta.records.emplace_back(zr_base::Json::parse(
        zr_base::to_json_text(zr_api::StockAlert{.id = id,
                                                 .codigo_produto = 7,
                                                 .kind = zr_core::StockAlertKind::SoldOut,
                                                 .detected_at = zr_base::clock::iso_timestamp(at)})));
  return {.deltas = {std::move(delta)}};
}

TEST_F(KeptMarks, TheStockAlertsMarksAreWrittenInTheDraftsLaneOnceTheirNoticeIsNamed) {
  namespace alerts = stock_alerts;
  const auto path = folder / "stock-alerts.json";
  const auto now = zr_base::clock::now();
  alerts::StockAlerts state;
  std::ignore = alerts::start(state, path, env);

  // The first pull only marks where telling starts.
  std::ignore = send(state, alerts::Message{alerts::Pulled{{state.pull.start(), alerts_at({{"a", now - 60'000}})}}});
  EXPECT_TRUE(state.marks.told_up_to);
  EXPECT_FALSE(std::filesystem::exists(path));
  runtime.run_lane();
  EXPECT_EQ(zr_session::json_file::load_stock_alert_marks(path), state.marks);

  // A later alert is told once its product's name is found.
  std::ignore = send(state, alerts::Message{alerts::Pulled{{state.pull.start(), alerts_at({{"b", now - 1'000}})}}});
  ASSERT_EQ(state.asking.size(), 1u);
  EXPECT_THAT(state.news, IsEmpty());
  alerts::Products found{{7, zr_api::CatalogProduct{.sankhya_product_code = 7, .name = "Caneca Aurora"}}};
  std::ignore = send(state, alerts::Message{alerts::ProductsFound{{state.asking.begin()->second, found}}});
  ASSERT_EQ(state.news.size(), 1u);
  EXPECT_THAT(state.news.front().names, ElementsAre("Caneca Aurora"));
  EXPECT_THAT(zr_session::json_file::load_stock_alert_marks(path).lines, IsEmpty());
  runtime.run_lane();
  EXPECT_EQ(zr_session::json_file::load_stock_alert_marks(path), state.marks);
  std::ignore = send(state, alerts::Message{alerts::Tick{}});
  EXPECT_THAT(state.news, IsEmpty()) << "the news are those of the latest update";
}

}  // namespace
}  // namespace zr_desktop::screens
