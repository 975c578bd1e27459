#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "processes/desktop.h"
#include "support/store.h"
#include "zr_base/path.h"
#include "zr_platform/process.h"

namespace {

using namespace testing;
using namespace zr_test;
using zr_base::Json;
using zr_platform::Child;

/// Up to "idle", after which the program only waits. The log is the program's output, so a crash ends it.
std::vector<Json> marks_of_a_tour(const BackOffice& office) {
  // Declared before the client, so that the display is destroyed after it.
  const Screen screen;
  const zr_test::TempDir folder;
  auto environment = screen.environment();
  environment.insert({{"ZR_API_URL", office.url()},
                      {"ZR_PERF", "/dev/stdout"},
                      {"ZR_PERF_TOUR", zr_base::to_utf8(folder.path())},
                      {"ZR_PERF_EMAIL", seeded::rep},
                      {"ZR_PERF_PASSWORD", office.password()},
                      {"ZR_PERF_ORDER", ""}});
  auto client = must(Child::start({zr_base::to_path(ZR_PROGRAM), {}, std::move(environment)}));
  std::vector<Json> marks;
  while (const auto line = client.read_line()) {
    if (!line->starts_with(R"({"mark":"scroll:)")) fmt::print(stderr, "{}\n", *line);
    // The output may also carry lines that are not marks; only those that open a JSON object are
    // parsed.
    if (!line->starts_with('{')) continue;
    marks.push_back(Json::parse(*line));
    // The program runs on after this mark, so another read would block. If it ends earlier, the
    // marks so far are returned and the list of steps does not match.
    if (marks.back().at("mark") == "idle") break;
  }
  return marks;
}

TEST(Tour, VisitsEverySectionThenPlacesAndDiscardsAnOrder) {
  const BackOffice office;
  const auto marks = marks_of_a_tour(office);

  std::vector<std::string> steps;
  std::multimap<std::string, Json> by_name;
  std::string screen;
  for (const auto& mark : marks) {
    const std::string name = mark.at("mark");
    // Without a colon, `find` gives npos, and npos + 1 wraps to 0: "idle" stays whole, while
    // "navigate:Orders" gives "Orders".
    const auto subject = name.substr(name.find(':') + 1);
    by_name.emplace(name, mark);
    if (name.starts_with("navigate:")) screen = subject;
    // Marks with a span are timings and must belong to the screen last navigated to. The others
    // are the steps, whose order is fixed.
    if (mark.contains("spanMs")) {
      EXPECT_EQ(subject, screen) << name;
    } else if (name != "first_frame") {
      steps.push_back(name);
    }
  }
  // Fatal on a mismatch, because the look-up of "scrolled:Orders" below is dereferenced unchecked.
  ASSERT_THAT(steps, ElementsAre("navigate:SignIn", "navigate:Products", "navigate:Customers", "navigate:Orders",
                                 "scrolled:Orders", "navigate:Reports", "navigate:Settings", "navigate:Dashboard",
                                 "navigate:Orders", "navigate:NewOrder", "navigate:Send", "idle"));
  // A busy machine may move on before a screen is drawn. Only the one that is scrolled is sure to get its frames.
  EXPECT_TRUE(by_name.contains("shown:Orders") && by_name.contains("ready:Orders"));
  EXPECT_EQ(by_name.count("first_frame"), 1u);
  EXPECT_EQ(by_name.count("scroll:Orders"), 240u);
  EXPECT_GT(by_name.find("scrolled:Orders")->second.at("count"), 0);

  const auto orders = office.orders();
  // Discarding leaves the order at the server as cancelled. Exactly one must exist before
  // `orders[0]` is read.
  ASSERT_THAT(orders, ElementsAre(FieldsAre(_, "cancelled", Gt(0), seeded::rep, _)));
  EXPECT_EQ(orders[0].payload->at("hold"), true);
  EXPECT_THAT(orders[0].payload->at("items"), Not(IsEmpty()));
}

}  // namespace
