/*
 * Runs the program's scripted tour with its marks written to a log file, which is polled while the
 * program runs. A second thread reads the standard output only to learn when the program ends, and
 * the polling loop uses that flag to tell a pause from the end. The test then checks the order of
 * the steps, the timings and the order left at the server.
 */
#include <atomic>
#include <thread>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "processes/desktop.h"
#include "support/files.h"
#include "support/store.h"
#include "zr_base/path.h"
#include "zr_platform/process.h"

namespace {

using namespace testing;
using namespace zr_test;
using zr_base::Json;
using zr_platform::Child;

/// The lines that a running program appends to a file, as they come.
class FollowedFile {
 public:
  explicit FollowedFile(std::filesystem::path path) : path_(std::move(path)) {}

  /// None while no whole line has come since the last.
  std::optional<std::string> next_line() {
    // Lines already buffered are handed out first, so the file is read again only when no whole
    // line is left.
    auto end = pending_.find('\n');
    if (end == std::string::npos) {
      const auto whole = read_file(path_);
      // Takes only what is new: with 10 bytes read before and 25 in the file, the last 15 are
      // added. The minimum keeps `substr` from throwing should the file be shorter than before.
      pending_ += whole.substr(std::min(read_, whole.size()));
      read_ = std::max(read_, whole.size());
      end = pending_.find('\n');
      // A half-written line stays in `pending_` until its end arrives.
      if (end == std::string::npos) return std::nullopt;
    }
    auto line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return line;
  }

 private:
  std::filesystem::path path_;
  // Bytes of the file taken into `pending_` so far, including lines already handed out.
  std::size_t read_ = 0;
  std::string pending_;
};

/// Up to "idle", after which the program only waits. The marks are read while the program runs, so a crash ends it.
std::vector<Json> marks_of_a_tour(const BackOffice& office) {
  const Screen screen;
  const zr_test::TempDir folder;
  const auto log = folder / "perf.log";
  auto environment = screen.environment();
  environment.merge(std::map<std::string, std::string>{{"ZR_API_URL", office.url()},
                                                       {"ZR_PERF", zr_base::to_utf8(log)},
                                                       {"ZR_PERF_TOUR", zr_base::to_utf8(folder.path())},
                                                       {"ZR_PERF_EMAIL", seeded::rep},
                                                       {"ZR_PERF_PASSWORD", office.password()},
                                                       {"ZR_PERF_ORDER", ""}});
  auto client = must(Child::start({zr_base::to_path(ZR_PROGRAM), {}, std::move(environment)}));
  // Its standard output ends with it.
  std::atomic<bool> ended = false;
  // Reading on also keeps the program from blocking on a full pipe. The thread is declared after
  // the client and the flag, so it is joined before either is destroyed.
  std::jthread watch([&] {
    while (client.read_line()) continue;
    ended = true;
  });

  std::vector<Json> marks;
  FollowedFile lines(log);
  for (;;) {
    // Must be read before the file. If the program had already ended and still no line is found,
    // none can follow; read afterwards, the flag could hide lines written just before the end.
    const bool ran_on = !ended;
    const auto line = lines.next_line();
    if (!line) {
      if (!ran_on) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    if (!line->starts_with(R"({"mark":"scroll:)")) fmt::print(stderr, "{}\n", *line);
    marks.push_back(Json::parse(*line));
    if (marks.back().at("mark") == "idle") break;
  }
  // Ends the output that the watching thread reads. After "idle" the program would otherwise run
  // on, and the join on return would never finish.
  client.kill();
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
    // A name without a colon stays whole, since npos + 1 is 0.
    const auto subject = name.substr(name.find(':') + 1);
    by_name.emplace(name, mark);
    if (name.starts_with("navigate:")) screen = subject;
    // The first page and first pass are left out of the steps, as their place among them is not
    // fixed.
    if (mark.contains("spanMs")) {
      EXPECT_EQ(subject, screen) << name;
    } else if (name != "first_frame" && name != "first_page" && name != "first_pass") {
      steps.push_back(name);
    }
  }
  // Must be fatal: the count of "scrolled:Orders" is read below through an iterator that is not
  // checked.
  ASSERT_THAT(steps, ElementsAre("navigate:SignIn", "navigate:Products", "navigate:Customers", "navigate:Orders",
                                 "scrolled:Orders", "navigate:Reports", "navigate:Settings", "navigate:Dashboard",
                                 "navigate:Orders", "navigate:NewOrder", "navigate:Send", "idle"));
  // A busy machine may move on before a screen is drawn. Only the one that is scrolled is sure to get its frames.
  EXPECT_TRUE(by_name.contains("shown:Orders") && by_name.contains("ready:Orders"));
  EXPECT_EQ(by_name.count("first_frame"), 1u);
  EXPECT_EQ(by_name.count("first_page"), 1u);
  // The tour may reach "idle" before a first pass is marked, so none is accepted as well as one.
  EXPECT_LE(by_name.count("first_pass"), 1u);
  EXPECT_EQ(by_name.count("scroll:Orders"), 240u);
  EXPECT_GT(by_name.find("scrolled:Orders")->second.at("count"), 0);

  const auto orders = office.orders();
  // The discarded order remains at the server, cancelled, with its payload still holding the items
  // checked below.
  ASSERT_THAT(orders, ElementsAre(FieldsAre(_, "cancelled", Gt(0), seeded::rep, _)));
  EXPECT_EQ(orders[0].payload->at("hold"), true);
  EXPECT_THAT(orders[0].payload->at("items"), Not(IsEmpty()));
}

}  // namespace
