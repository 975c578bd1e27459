#include <gmock/gmock.h>

#include "zr_desktop/screens/orders/list.h"
#include "zr_session/preferences.h"

namespace zr_desktop::screens::orders::list {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

/// What the list's updates are given; nothing here is ever called, since no task is run.
struct DraftsTab : testing::Test {
  i18n::Translations t;
  zr_session::Preferences preferences;
  zr_api::AuthUser user;
  std::vector<zr_core::Branch> branches;
  Backend backend{zr_api::ApiClient::create(zr_api::Url::parse("http://127.0.0.1:9").value()).value(), nullptr};
  Env env{{t, preferences, user, nullptr, branches}, backend};
  OrderList list;

  void answer(Token token, std::vector<std::string> ids, bool show) {
    std::vector<zr_api::Draft> drafts;
    for (auto& id : ids) drafts.push_back({.id = std::move(id)});
    (void)update(list, DraftsLoaded{token, std::move(drafts), show}, env);
  }
};

// The drafts are read on a worker, and two readings may answer in either order: the list shows only the latest, and a
// reading that the drafts' tab asked for brings the drafts back over no tab chosen since.
TEST_F(DraftsTab, TheDraftsShowOnlyTheLatestReadingAndOnlyOnTheTabThatAskedForThem) {
  const Token before_delete = list.drafts_request.start();
  const auto shown = update(list, ShowDrafts{}, env);
  EXPECT_FALSE(shown.task.empty());
  EXPECT_FALSE(list.drafts_shown) << "the tab waits for the drafts, rather than say there are none";

  answer(before_delete, {"deleted", "kept"}, true);
  EXPECT_THAT(list.drafts, IsEmpty());
  EXPECT_FALSE(list.drafts_shown);

  const Token asked = list.drafts_request.start();
  (void)update(list, TabSelected{zr_api::RowsTab::Imported}, env);
  answer(asked, {"kept"}, true);
  EXPECT_FALSE(list.drafts_shown);

  const Token latest = list.drafts_request.start();
  answer(latest, {"kept"}, true);
  EXPECT_TRUE(list.drafts_shown);
  EXPECT_THAT(list.drafts, SizeIs(1));
  answer(latest, {"deleted", "kept"}, true);
  EXPECT_THAT(list.drafts, SizeIs(1)) << "an answer counts once";
}

}  // namespace
}  // namespace zr_desktop::screens::orders::list
