/*
 * Scripts what the office answers to the stock alert pull, lets time run until the app pulls, and
 * checks the notices, the saved marks and the alerts page. An answer has to be in place before
 * time is advanced, or before signing in when the first pull should bring it. Marks are read back
 * from their file, so those checks see what was saved.
 */
#include <nlohmann/json.hpp>

#include "flows/flow.h"
#include "zr_base/clock.h"
#include "zr_session/json_file.h"

namespace zr_test {
namespace {

using testing::ElementsAre;
using zr_base::Json;

constexpr auto mug = "Caneca Lisa Azul Cobalto";
constexpr auto plate = "Prato de Sobremesa Terracota";
/// The sync pass names the resource too, but only this pull names nothing else.
const Target alerts_pull{"orders.syncPull", R"(["stock-alerts"])"};

// The age counts back from the clock at the moment of this call, so two calls with the same age
// may still give different times.
Json alert(std::string_view id, std::int64_t code, std::chrono::milliseconds age, std::string_view kind = "low") {
  return {{"id", id},
          {"codigoProduto", code},
          {"branch", "WMB"},
          {"kind", kind},
          {"detectedAt", zr_base::clock::iso_timestamp(zr_base::clock::now() - age.count())}};
}

class StockAlerts : public Flow {
 protected:
  void next_pull_brings(const std::vector<Json>& records, const std::vector<std::string>& deleted = {},
                        std::string_view scope = "one") {
    const Json delta{
        {"resource", "stock-alerts"}, {"cursor", "c"}, {"scope", scope}, {"records", records}, {"deleted", deleted}};
    office.answer(alerts_pull, Json{{"deltas", Json::array({delta})}, {"serverTime", "2024-01-01T00:00:00Z"}}.dump());
  }
  void pull() { ui().advance(300s); }
  void open_alerts() {
    ui().press(t("nav.products"));
    ui().press(t("stockAlerts.title"));
  }
  zr_session::StockAlertMarks marks() const {
    return zr_session::json_file::load_stock_alert_marks(zr_session::paths::stock_alerts_json(folders));
  }
};

TEST_F(StockAlerts, TellsALaterAlertOnceAndNothingOfTheFirstPull) {
  start_signed_in();
  EXPECT_TRUE(marks().told_up_to);
  EXPECT_TRUE(marks().lines.empty());

  office.add_stock_alerts({seeded::mug_at_10}, "new");
  pull();
  const auto told = marks();
  ASSERT_EQ(told.lines.size(), 1);
  EXPECT_THAT(told.lines[0].names, testing::Contains(mug));
  EXPECT_SHOWS(t("stockAlerts.notice.new"));

  ui().advance(30s);
  pull();
  EXPECT_NOT_SHOWS(t("stockAlerts.notice.new"));
  start();
  EXPECT_NOT_SHOWS(t("stockAlerts.notice.new"));
  EXPECT_EQ(marks(), told);
}

TEST_F(StockAlerts, ALineNamesEachProductOfItsDayOnceAndSkipsWhatIsOlderThanADay) {
  next_pull_brings({alert("old", 2001, 72h)});
  start_signed_in();
  // Newest first, the ages give 123, 999999 and 123 again, so the line reads mug, #999999. The
  // outlet alert is later than the 72 hour one of the first pull, so it is its 25 hours that keep
  // it from adding a second line.
  next_pull_brings(
      {alert("a", 123, 3ms), alert("b", 999999, 2ms), alert("c", 123, 1ms), alert("d", 2002, 25h, "outlet")});
  pull();
  ASSERT_EQ(marks().lines.size(), 1);
  EXPECT_THAT(marks().lines[0].names, ElementsAre(mug, "#999999"));

  next_pull_brings({alert("e", 1234, 0ms)});
  pull();
  ASSERT_EQ(marks().lines.size(), 1);
  EXPECT_THAT(marks().lines[0].names, ElementsAre(plate, mug, "#999999"));
}

TEST_F(StockAlerts, TellsTheGroupWithTheLatestAlertFirstAndEqualOnesAsTheyAreListed) {
  next_pull_brings({alert("old", 2001, 72h)});
  start_signed_in();
  // Read once and copied into both records, because two readings of the clock could differ and
  // leave no tie.
  const auto latest = alert("", 0, 1ms)["detectedAt"];
  const auto at_latest = [&](Json record) {
    record["detectedAt"] = latest;
    return record;
  };
  // "low" is listed first and has an alert as late as "new"'s, so it stays before it.
  next_pull_brings({alert("a", 123, 10ms, "low"), alert("b", 123, 5ms, "outlet"),
                    at_latest(alert("c", 123, 0ms, "new")), at_latest(alert("d", 123, 0ms, "low"))});
  pull();
  std::vector<std::string> kinds;
  for (const auto& line : marks().lines) kinds.push_back(line.kind);
  // One "low" alert is 10 ms old, behind the 5 ms of "outlet", so a group ranks by its latest
  // alert and not by its first.
  EXPECT_THAT(kinds, ElementsAre("low", "new", "outlet"));
}

TEST_F(StockAlerts, ListsThePulledChangesByKind) {
  // The third alert is 31 days old and stays off the page. The last has nothing but an id, and
  // must not keep the others from being listed.
  next_pull_brings(
      {alert("a", 123, 1h), alert("b", 1234, 2h, "sold_out"), alert("c", 2001, 31 * 24h), {{"id", "bad"}}});
  start_signed_in();
  open_alerts();
  EXPECT_SHOWS("#123 · WMB");
  EXPECT_NOT_SHOWS("#2001");
  EXPECT_FALSE(office.received("/api/products/1234").empty());
  ui().press(t("stockAlerts.kind.sold_out"));
  EXPECT_NOT_SHOWS(mug);
  EXPECT_SHOWS(plate);

  ui().press(t("stockAlerts.all"));
  // Alert "a" comes again with another product and replaces the one held, so #123 goes without
  // being named as deleted.
  next_pull_brings({alert("a", 2002, 1h)}, {"b"});
  pull();
  EXPECT_EQ(office.received(alerts_pull).back().input->at("since"), "c");
  EXPECT_SHOWS("#2002");
  EXPECT_NOT_SHOWS("#123");

  // Another scope drops what was held under the one before, so #2002 goes although nothing is
  // deleted.
  next_pull_brings({alert("z", 123, 1h)}, {}, "another");
  pull();
  EXPECT_NOT_SHOWS("#2002");
  ui().press(mug);
  EXPECT_SHOWS(t("products.specs.title"));
}

TEST_F(StockAlerts, LooksProductsUpFiftyAtATimeAndOnlyOnce) {
  std::vector<Json> records;
  for (int index = 0; index < 120; ++index) records.push_back(alert(std::to_string(index), 900000 + index, 1h));
  next_pull_brings(records);
  start_signed_in();
  EXPECT_TRUE(office.received("products.get").empty());

  open_alerts();
  ui().press(t("stockAlerts.all"));
  std::map<std::string, int> calls_by_request;
  // Calls sent in one request share its url, so 120 codes count as 50, 50 and 20. The same request
  // sent twice would show as 100 rather than as another entry.
  for (const auto& call : office.received("products.get")) ++calls_by_request[call.url];
  EXPECT_THAT(calls_by_request,
              testing::UnorderedElementsAre(testing::Pair(testing::_, 50), testing::Pair(testing::_, 50),
                                            testing::Pair(testing::_, 20)));
}

TEST_F(StockAlerts, AFailedLookupIsTriedAgainAndARefusedOneSignsOut) {
  next_pull_brings({alert("a", 123, 1h), alert("b", 1234, 2h)});
  start_signed_in();
  office.answer_error("products.get", "INTERNAL_SERVER_ERROR");
  open_alerts();
  EXPECT_NOT_SHOWS(mug);
  ui().press(t("stockAlerts.all"));
  EXPECT_SHOWS(mug);

  office.answer_error("products.get", "UNAUTHORIZED");
  // Both products are new to the app, as one already looked up would send no request to refuse.
  next_pull_brings({alert("c", 2001, 3h), alert("d", 2002, 3h)});
  pull();
  EXPECT_NOT_SHOWS(t("stockAlerts.title"));
}

}  // namespace
}  // namespace zr_test
