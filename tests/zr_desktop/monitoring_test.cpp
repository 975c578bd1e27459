#include "zr_desktop/monitoring.h"

#include <thread>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "support/backoffice.h"
#include "support/log_capture.h"
#include "zr_api/releases.h"
#include "zr_desktop/backend.h"
#include "zr_desktop/sentry.h"
#include "zr_platform/environment.h"

namespace zr_desktop::monitoring {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using zr_base::Json;

void log_error(std::string_view message) { zr_base::log::error("test", message); }

struct Monitoring : testing::Test {
  void fail_on_a_worker(int status) {
    office.fail("/api/desktop/update", status);
    const auto api = zr_api::ApiClient::create(*zr_api::Url::parse(office.url()))->with_token("secret-token");
    std::jthread([&] { call_failed(zr_api::releases::latest(api).error()); });
  }

  std::vector<Json> reports_at_exit() {
    guard.reset();
    std::vector<Json> reports;
    for (const auto& report : office.reports()) reports.push_back(*report);
    return reports;
  }

  zr_test::BackOffice office;
  std::unique_ptr<Guard> guard = init({true, office.sentry_dsn(), "staging"});
  const zr_api::AuthUser user{"user-7", "ana@example.com", zr_api::Role::SalesRep, "Ana Lima"};
};

TEST_F(Monitoring, AServerErrorIsAReportWithTheUsersIdAndAnOutageOnlyABreadcrumb) {
  set_user(user);
  fail_on_a_worker(503);
  fail_on_a_worker(500);

  auto reports = reports_at_exit();
  ASSERT_EQ(reports.size(), 1u);
  auto& report = reports[0];
  EXPECT_EQ(report["message"], "a call failed");
  EXPECT_EQ(report["extra"], (Json{{"path", "/api/desktop/update"}, {"error", "the server answered HTTP 500"}}));
  EXPECT_EQ(report["user"], (Json{{"id", "user-7"}}));
  EXPECT_EQ(report["tags"], (Json{{"client", "desktop"}, {"role", "sales_rep"}}));
  EXPECT_EQ(report["environment"], "staging");
  EXPECT_EQ(report["breadcrumbs"]["values"].back()["message"], "a call did not go through");
  for (const char* personal : {"ana@example.com", "Ana Lima", "secret-token"})
    EXPECT_THAT(report.dump(), Not(HasSubstr(personal)));
}

TEST_F(Monitoring, SigningOutTakesAwayTheUserButNotTheGraphics) {
  auto sub_rep = user;
  sub_rep.sub_rep_id = "3";
  set_user(sub_rep);
  note_graphics("opengl", "card");
  log_error("signed in");
  set_user(std::nullopt);
  for (int step = 1; step <= 120; ++step) zr_base::log::warn("test", std::to_string(step));
  log_error("later");

  auto reports = reports_at_exit();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0]["tags"]["role"], "sub_rep");
  EXPECT_FALSE(reports[1].contains("user"));
  EXPECT_EQ(reports[1]["tags"],
            (Json{{"client", "desktop"}, {"graphics.backend", "opengl"}, {"graphics.adapter", "card"}}));
  EXPECT_EQ(reports[1]["breadcrumbs"]["values"][0]["message"], "21");
}

TEST(Graphics, DrawingOnTheCpuIsAnErrorOnlyWhereDirectXIsMissed) {
  std::vector<std::pair<zr_base::log::Level, std::string>> logged;
  zr_base::log::observe([&](const zr_base::log::Event& event) { logged.emplace_back(event.level, event.message); });
  note_graphics("software", "processor");
  zr_base::log::observe({});
  using enum zr_base::log::Level;
  using Logged = std::pair<zr_base::log::Level, std::string>;
  EXPECT_THAT(logged, ElementsAre(zr_platform::system_name() == "Windows"
                                      ? Logged{Error, "the window draws on the CPU: no DirectX 12 (KI-047)"}
                                      : Logged{Info, "the window draws on the CPU"}));
}

TEST_F(Monitoring, TurnedOffByTheServerItStaysOff) {
  log_error("before");
  apply_settings({});
  apply_settings({true, office.sentry_dsn()});
  log_error("after");
  EXPECT_EQ(reports_at_exit().size(), 1u);
}

TEST_F(Monitoring, AServiceThatNeverAnswersDoesNotKeepTheProgramFromEnding) {
  office.hold("/api/1/envelope");
  log_error("first");
  log_error("second");
  office.wait_for("/api/1/envelope");
  guard.reset();
  EXPECT_EQ(office.received("/api/1/envelope").size(), 1u);
}

TEST_F(Monitoring, SendsNothingMoreWhileTheServiceAsksForAPause) {
  office.fail("/api/1/envelope", 429);
  log_error("first");
  log_error("second");
  EXPECT_THAT(reports_at_exit(), testing::IsEmpty());
}

TEST(Dsn, NamesTheEnvelopeAddressOrKeepsMonitoringOff) {
  const auto dsn = sentry::Dsn::parse("https://key:secret@errors.example.com:8443/base/42").value();
  EXPECT_EQ(dsn.envelope_url, "https://errors.example.com:8443/base/api/42/envelope/");
  EXPECT_EQ(dsn.public_key, "key");

  zr_test::LogCapture log;
  EXPECT_FALSE(init({false, "https://key@example.com/1"}));
  for (const char* text : {"words", "https://example.com/1", "https://key@example.com/", "ftp://key@example.com/1"}) {
    EXPECT_FALSE(init({true, text})) << text;
    EXPECT_THAT(log.take(), ElementsAre("the monitoring DSN does not parse")) << text;
  }
  // Reports carry the user's id and what was logged: a build for users sends them to no one in the clear.
  EXPECT_FALSE(init({true, "http://key@errors.example.com/1"}, true));
  EXPECT_THAT(log.take(), ElementsAre("the monitoring DSN is not an HTTPS address"));
  EXPECT_TRUE(init({true, "https://key@errors.example.com/1"}, true));
  EXPECT_TRUE(init({true, "http://key@errors.example.com/1"}, false));
}

}  // namespace
}  // namespace zr_desktop::monitoring
