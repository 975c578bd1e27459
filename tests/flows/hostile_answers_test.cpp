#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "flows/order_acts.h"
#include "flows/orders_flow.h"
#include "zr_base/memory_claim.h"
#include "zr_platform/memory.h"

namespace zr_test {
namespace {

class HostileAnswers : public Flow {};

/// While the answers being read hold all the memory that they share, the next one is not read: the office answered,
/// so the window says that its answer could not be read, never that there is no connection, and goes on once there is
/// room again.
TEST_F(HostileAnswers, AnAnswerThatFindsNoRoomIsSaidAsNotReadRatherThanAsALostConnection) {
  start_signed_in();
  const std::string unreadable = t("desktop.unreadable");
  {
    zr_base::MemoryClaim others;
    ASSERT_TRUE(others.hold(zr_base::most_outside_memory));
    ui().key("F5");
    EXPECT_SHOWS(unreadable);
    ui().press(t("nav.orders"));
    EXPECT_SHOWS(unreadable);
    EXPECT_NOT_SHOWS(t("login.errors.offline"));
    ui().advance(600s);
    EXPECT_SHOWS(unreadable);
    EXPECT_NOT_SHOWS(t("desktop.offline.noConnection"));
  }
  ui().advance(4s);
  ui().press(t("globalError.retry"));
  EXPECT_NOT_SHOWS(unreadable);
  EXPECT_SHOWS(t("orders.count", {{"total", ""}}));
}

/// Every call, the sign-in among them, answered with a body longer than any answer.
TEST_F(HostileAnswers, ASignInWhoseAnswerCouldNotBeReadSaysSo) {
  start();
  office.fault("*", {.flood_bytes = std::uint64_t{1} << 30, .flood_gzip = true}, always);
  sign_in();
  EXPECT_SHOWS(t("desktop.unreadable"));
  EXPECT_NOT_SHOWS(t("login.errors.server"));
  office.heal();
  sign_in();
  EXPECT_SHOWS(t("chrome.signOut"));
}

/// What the office may answer that no record holds, to the pull alone or to every call.
struct Flood {
  const char* shape;
  Target target;
  Fault fault;
};

/// By its shape, where a test's listing and its failures name what it was given.
void PrintTo(const Flood& flood, std::ostream* out) { *out << flood.shape; }

std::vector<Flood> floods() {
  const Fault blanks{.flood_bytes = std::uint64_t{1} << 30, .flood_gzip = true};
  const auto zeros = [](std::uint64_t bytes, bool gzip) {
    return Fault{
        .flood_bytes = bytes, .flood_gzip = gzip, .flood_before = "[", .flood_piece = "0,", .flood_after = "0]"};
  };
  const Fault one_text{.flood_bytes = 5 << 20,
                       .flood_before = R"([{"result":{"data":{"json":")",
                       .flood_piece = "a",
                       .flood_after = R"("}}}])"};
  const Fault removed_ids{.flood_bytes = 40 << 20,
                          .flood_before = R"([{"result":{"data":{"json":{"deltas":[{"deleted":[)",
                          .flood_piece = R"("gone-id",)",
                          .flood_after = R"("last"]}]}}}}])"};
  return {
      {"1 GiB of blanks, gzip", "*", blanks},
      {"one text of 5 MB", "*", one_text},
      {"8 MB of zeros", "*", zeros(8 << 20, false)},
      {"33 MB of zeros", "*", zeros(33'000'000, false)},
      {"33 MB of zeros, gzip", "*", zeros(33'000'000, true)},
      {"the pull: 1 GiB of blanks, gzip", "orders.syncPull", blanks},
      {"the pull: 33 MB of zeros", "orders.syncPull", zeros(33'000'000, false)},
      {"the pull: 40 MB of removed ids", "orders.syncPull", removed_ids},
  };
}

/// "the pull: 33 MB of zeros" as "ThePull33MBOfZeros".
std::string test_name(const testing::TestParamInfo<Flood>& flood) {
  std::string name;
  bool word_begins = true;
  for (const char letter : std::string_view(flood.param.shape)) {
    const bool kept = std::isalnum(static_cast<unsigned char>(letter)) != 0;
    if (kept) name += word_begins ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) : letter;
    word_begins = !kept;
  }
  return name;
}

class HostileFloods : public Flow, public testing::WithParamInterface<Flood> {};

/// The process's peak in MB, also on the output, which the test does not read, so that a run that passes tells it.
double peak_told(std::string_view what) {
  const double peak = static_cast<double>(zr_platform::peak_resident_bytes().value_or(0)) / (1 << 20);
  std::printf("%.*s: held %.0f MB\n", static_cast<int>(what.size()), what.data(), peak);
  std::fflush(stdout);
  return peak;
}

/// The peak is of the whole process, which earlier tests of the program leave larger: the faults found are looked for
/// in one of its own, each on a line of what it writes.
template <class Faults>
void in_own_process(Faults&& faults, const char* shape) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string found = faults();
        std::fputs(found.c_str(), stderr);
        std::exit(found.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "")
      << shape;
}

/// The program, started on the flood, through its first pass, a refresh, a pass on the timer, the orders and the
/// customers, stays within its memory and says that the answer could not be read; healed, it goes on working.
TEST_P(HostileFloods, KeepTheProgramWithinItsMemory) {
  if (!zr_platform::peak_resident_bytes()) GTEST_SKIP() << "the system does not say what the process held";
  // As the program does as it starts.
  zr_platform::keep_heap_small();
  const auto& [shape, target, flood] = GetParam();
  // Each fault on a line of its own.
  const auto faults = [&] {
    std::string found;
    const auto check = [&](bool holds, std::string_view what) {
      if (!holds) found += fmt::format("{}\n", what);
    };
    const auto shows = [&](const std::string& text) { return ui().screen_text().find(text) != std::string::npos; };
    start_signed_in();
    const std::string unreadable = t("desktop.unreadable");
    office.fault(target, flood, always);
    // Waited for as they come: they show for three seconds, and the start's other work, which settling waits for,
    // goes on after them for up to a second here, longer on a busy machine.
    start(std::nullopt, false);
    try {
      ui().wait_until([&] { return shows(unreadable); });
    } catch (const std::runtime_error& waited) {
      check(false, fmt::format("the start says that the answer could not be read; {}", waited.what()));
    }
    ui().settle();
    ui().key("F5");
    ui().settle();
    ui().advance(600s);
    ui().settle();
    ui().press(t("nav.orders"));
    ui().settle();
    ui().press(t("nav.customers"));
    ui().settle();
    const double peak = peak_told(shape);
    check(peak < 150, fmt::format("held {:.0f} MB", peak));
    check(!shows(t("desktop.offline.noConnection")), "nothing says that there is no connection");

    office.heal();
    ui().press(t("nav.orders"));
    ui().advance(4s);
    if (ui().shows(t("globalError.retry"))) ui().press(t("globalError.retry"));
    check(shows(t("orders.count", {{"total", ""}})), "healed, the orders come");
    return found;
  };
  in_own_process(faults, shape);
}

INSTANTIATE_TEST_SUITE_P(OnThePullOrOnEveryCall, HostileFloods, testing::ValuesIn(floods()), test_name);

/// Answers that are nothing but the smallest containers, each a node of the tree being read: what reading and
/// refusing them took must go back to the system each time, or every round would add to the peak.
std::vector<Flood> container_floods() {
  const auto of = [](const char* piece) {
    return Fault{.flood_bytes = 33'000'000,
                 .flood_gzip = true,
                 .flood_before = R"([{"result":{"data":{"json":[)",
                 .flood_piece = piece,
                 .flood_after = R"({}]}}}])"};
  };
  return {{"33 MB of empty objects, gzip", "*", of("{},")},
          {"33 MB of nested arrays, gzip", "*", of("[[[[[[[[[[0]]]]]]]]]],")}};
}

class ContainerFloods : public Flow, public testing::WithParamInterface<Flood> {};

/// Twelve rounds of a refresh and the four sections, every call answered by the flood: the peak stays where one round
/// puts it, within the program's memory, and once healed the window still takes an order and sends it.
TEST_P(ContainerFloods, GiveBackWhatEachRoundTook) {
  if (!zr_platform::peak_resident_bytes()) GTEST_SKIP() << "the system does not say what the process held";
  zr_platform::keep_heap_small();
  const auto& [shape, target, flood] = GetParam();
  const auto faults = [&] {
    std::string found;
    start_signed_in();
    office.fault(target, flood, always);
    for (int round = 0; round < 12; ++round)
      for (const char* key : {"F5", "Ctrl+3", "Ctrl+2", "Ctrl+4", "Ctrl+1"}) {
        ui().key(key);
        ui().settle();
      }
    const double peak = peak_told(fmt::format("{}, after twelve rounds", shape));
    if (peak >= 150) found += fmt::format("held {:.0f} MB\n", peak);

    office.heal();
    ui().advance(4s);
    if (ui().shows(t("globalError.retry"))) ui().press(t("globalError.retry"));
    order_acts::reach_products(ui(), order_acts::cash);
    order_acts::take(ui(), seeded::mug_at_10, "3");
    order_acts::next(ui());
    order_acts::send_from_items(ui());
    ui().advance(12s);
    if (office.orders().size() != 1) found += fmt::format("{} orders at the office\n", office.orders().size());
    return found;
  };
  in_own_process(faults, shape);
}

INSTANTIATE_TEST_SUITE_P(OnEveryCall, ContainerFloods, testing::ValuesIn(container_floods()), test_name);

class HostileOrderAnswers : public OrdersFlow {};

/// An export or a redo whose answer is longer than any that is read says so, rather than blame the server or the order.
TEST_F(HostileOrderAnswers, AnExportOrARedoWhoseAnswerCouldNotBeReadSaysSo) {
  const Fault flood{.flood_bytes = std::uint64_t{1} << 30, .flood_gzip = true};
  const std::string unreadable = t("desktop.unreadable");
  search("9001");
  office.fault("/api/orders/order-invoiced/export", flood);
  ui().press(t("orders.export.pdfLabel", {{"number", 9001}}));
  EXPECT_SHOWS(unreadable);
  EXPECT_NOT_SHOWS(t("orders.export.failed.server"));

  ui().advance(10s);
  open_order("9001");
  office.fault("orders.redo", flood);
  ui().press(t("orders.detail.redo"));
  EXPECT_SHOWS(unreadable);
  EXPECT_NOT_SHOWS(t("orders.redo.notEditable"));
}

}  // namespace
}  // namespace zr_test
