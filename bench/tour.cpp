// The real program under a virtual display, beside an empty Qt window started the same way: how soon each shows its
// first frame, what each holds once idle, and what each does while idle. For its first frame the program starts as a
// user starts it, signed in from the session that the system's secret store keeps; to be idle it takes its tour of the
// screens against the stand-in's large data set.

#include <unistd.h>

#include <fstream>
#include <map>
#include <string_view>
#include <thread>

#include <benchmark/benchmark.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include "budget.h"
#include "support/backoffice.h"
#include "support/files.h"
#include "zr_api/auth.h"
#include "zr_base/path.h"
#include "zr_platform/process.h"
#include "zr_session/vault.h"

namespace {

using namespace std::chrono_literals;
using namespace zr_bench;
using zr_platform::Child;

constexpr double start_budget_in_floors = 2;
constexpr double memory_budget_in_floors = 2.5;
constexpr auto settling = 2s;
constexpr auto idle_span = 5s;
/// A thread that runs longer than this in the idle span is busy.
constexpr double busy_milliseconds = 10;

/// It takes a free display number and, without a socket file, leaves nothing behind when it is killed. A desktop's
/// display stays as it is from one program to the next, whereas this one, left to itself, starts over each time its
/// last client leaves and compiles its keyboard map anew, which the next program to start waits for.
struct Display {
  Child server = Child::start({"Xvfb",
                               {"-displayfd", "1", "-nolisten", "tcp", "-nolisten", "unix", "-noreset", "-screen", "0",
                                "1440x900x24"}})
                     .value();
  std::string name = ":" + server.read_line().value();
};

Display& display() {
  static Display one;
  return one;
}

/// Tried again for a few seconds: in full runs of the benchmarks, after the starts, the server has refused it.
xcb_connection_t* connected(const std::string& display) {
  for (int attempt = 1;; ++attempt) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (!xcb_connection_has_error(connection) || attempt == 50) return connection;
    xcb_disconnect(connection);
    std::this_thread::sleep_for(100ms);
  }
}

/// Counts what is drawn anywhere on the display, as the X server records it.
class Drawings {
 public:
  explicit Drawings(const std::string& display) : connection_(connected(display)) {
    if (const int error = xcb_connection_has_error(connection_))
      throw std::runtime_error(fmt::format("the display refuses a connection ({})", error));
    const auto* extension = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (!extension || !extension->present) throw std::runtime_error("the display does not tell what is drawn");
    notify_ = extension->first_event + XCB_DAMAGE_NOTIFY;
    std::free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
    // Drawn on the root window or any window inside it, each rectangle reported as it is drawn.
    xcb_damage_create(connection_, xcb_generate_id(connection_),
                      xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    take();
  }
  Drawings(const Drawings&) = delete;
  Drawings& operator=(const Drawings&) = delete;
  ~Drawings() { xcb_disconnect(connection_); }

  /// How many rectangles were drawn since it was last asked.
  int take() {
    // A round trip, so that every report sent before it has come.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    int count = 0;
    while (auto* event = xcb_poll_for_event(connection_)) {
      count += (event->response_type & 0x7f) == notify_;
      std::free(event);
    }
    return count;
  }

 private:
  xcb_connection_t* connection_;
  int notify_ = 0;
};

struct Started {
  Child child;
  pid_t id;
  double first_frame_ms;
};

/// This process's child that runs this program.
pid_t child_running(const std::filesystem::path& program) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream after_name(line.substr(line.rfind(')') + 1));
    char state = 0;
    pid_t parent = 0;
    after_name >> state >> parent;
    std::error_code error;
    if (parent == getpid() && std::filesystem::read_symlink(entry.path() / "exe", error) == program)
      return std::stoi(entry.path().filename().string());
  }
  throw std::runtime_error("the started program is not among this one's children");
}

/// Reads the performance log from the program's output until a mark of this name.
std::optional<std::string> line_of(Child& child, std::string_view mark) {
  const auto start = fmt::format(R"({{"mark":"{}")", mark);
  while (auto line = child.read_line())
    if (line->starts_with(start)) return line;
  return std::nullopt;
}

/// From the moment it is asked for to the first frame that it reports.
Started start(const std::filesystem::path& program, std::map<std::string, std::string> environment) {
  environment.insert({{"DISPLAY", display().name}, {"QT_QPA_PLATFORM", "xcb"}});
  const auto asked_at = std::chrono::steady_clock::now();
  auto child = Child::start({program, {}, std::move(environment)}).value();
  if (!line_of(child, "first_frame")) throw std::runtime_error(program.string() + " ended before its first frame");
  const std::chrono::duration<double, std::milli> span = std::chrono::steady_clock::now() - asked_at;
  const auto id = child_running(std::filesystem::canonical(program));
  return {std::move(child), id, span.count()};
}

Started start_floor() { return start(ZR_FLOOR_PROGRAM, {}); }

struct Tour {
  const zr_test::BackOffice& office;
  zr_test::TempDir folder;

  Started start() const {
    return ::start(ZR_PROGRAM, {{"ZR_API_URL", office.url()},
                                {"ZR_PERF", "/dev/stdout"},
                                {"ZR_PERF_TOUR", zr_base::to_utf8(folder.path())},
                                {"ZR_PERF_EMAIL", zr_test::seeded::rep},
                                {"ZR_PERF_PASSWORD", office.password()}});
  }
};

const zr_test::BackOffice& large_office() {
  static const zr_test::BackOffice one({.large = true});
  return one;
}

double median(std::vector<double> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

/// One figure of the process's memory, in kilobytes in its status, as megabytes.
double status_megabytes(pid_t id, std::string_view field) {
  std::ifstream status(fmt::format("/proc/{}/status", id));
  double kilobytes = 0;
  for (std::string word; status >> word;)
    if (word == field) status >> kilobytes;
  return kilobytes / 1024;
}

double resident_megabytes(pid_t id) { return status_megabytes(id, "VmRSS:"); }

/// The most it has held since it started.
double peak_megabytes(pid_t id) { return status_megabytes(id, "VmHWM:"); }

/// Of each thread: how long it ran, and how often it was put on a processor.
struct Ran {
  double milliseconds = 0;
  std::int64_t times = 0;
};

std::map<pid_t, Ran> threads_of(pid_t id) {
  std::map<pid_t, Ran> threads;
  for (const auto& entry : std::filesystem::directory_iterator(fmt::format("/proc/{}/task", id))) {
    std::ifstream schedule(entry.path() / "schedstat");
    std::int64_t nanoseconds = 0, waited = 0, times = 0;
    if (schedule >> nanoseconds >> waited >> times)
      threads[std::stoi(entry.path().filename().string())] = {static_cast<double>(nanoseconds) / 1e6, times};
  }
  return threads;
}

/// What the threads did over the idle span, and how often anything was drawn. The thread whose id is the process's
/// is the GUI thread.
struct Idle {
  int drawn = 0;
  Ran gui;
  Ran busiest;
  std::string busiest_name;
};

Idle idle_of(pid_t id) {
  Drawings drawings(display().name);
  const auto before = threads_of(id);
  std::this_thread::sleep_for(idle_span);
  Idle idle{.drawn = drawings.take()};
  for (const auto& [thread, after] : threads_of(id)) {
    const auto earlier = before.contains(thread) ? before.at(thread) : Ran{};
    const Ran ran{after.milliseconds - earlier.milliseconds, after.times - earlier.times};
    if (thread == id) idle.gui = ran;
    if (ran.milliseconds < idle.busiest.milliseconds) continue;
    idle.busiest = ran;
    std::ifstream(fmt::format("/proc/{}/task/{}/comm", id, thread)) >> idle.busiest_name;
  }
  return idle;
}

/// From just before the program is asked for: to its first frame, and to the first frame that shows its page.
struct Launched {
  double frame_ms;
  double page_ms;
};

/// Through a launcher that does nothing else. An empty window's page is its first frame.
Launched launched(const std::filesystem::path& program, std::map<std::string, std::string> environment,
                  bool to_the_page) {
  environment.insert({{"DISPLAY", display().name}, {"QT_QPA_PLATFORM", "xcb"}, {"ZR_PERF", "/dev/stdout"}});
  std::vector<std::string> arguments{program.string()};
  if (to_the_page) arguments.insert(arguments.begin(), "--page");
  auto launcher = Child::start({ZR_LAUNCHER, std::move(arguments), std::move(environment)}).value();
  const auto frame = launcher.read_line();
  const auto page = to_the_page ? launcher.read_line() : frame;
  if (launcher.wait() != 0 || !frame || !page)
    throw std::runtime_error(program.string() + " ended before its first frame or its page");
  return {std::stod(*frame), std::stod(*page)};
}

/// The budget holds at every start, each beside the floor started just before it.
void summarise_starts(const std::string& what, const std::string& slowest, const std::vector<double>& starts,
                      const std::vector<double>& floors) {
  double worst = 0;
  int over = 0;
  for (std::size_t round = 0; round < starts.size(); ++round) {
    const double in_floors = starts[round] / floors[round];
    worst = std::max(worst, in_floors);
    over += in_floors > start_budget_in_floors;
  }
  const double floor = median(floors), measured = median(starts);
  summarise({what, milliseconds(measured), milliseconds(floor), fmt::format("{} × floor", start_budget_in_floors),
             measured <= start_budget_in_floors * floor});
  summarise({fmt::format("{}, the slowest of {} beside its floor ({} over)", slowest, starts.size(), over),
             fmt::format("{:.2f} × floor", worst), "", fmt::format("{} × floor", start_budget_in_floors), over == 0});
}

/// Each run starts both anew, one after the other, so that both meet the same machine. The program's first frame is
/// its window's frame alone when the secret store has not yet answered, and so it is also timed to the first frame
/// that shows the signed-in page.
void start_to_first_frame(benchmark::State& state) {
  const auto client = zr_api::ApiClient::create(zr_api::Url::parse(large_office().url()).value()).value();
  const auto session = zr_api::auth::sign_in(client, zr_test::seeded::rep, large_office().password()).value();
  zr_session::vault::KeyringVault secrets;
  // Its own name, so that it hands itself over to no other instance on this machine.
  const auto user = fmt::format("bench{}", getpid());
  std::vector<double> floors, frames, pages;
  for (auto _ : state) {
    floors.push_back(launched(ZR_FLOOR_PROGRAM, {}, false).frame_ms);
    if (!zr_session::vault::keep_session(secrets, session))
      return state.SkipWithError("no secret store answers: run it through scripts/bench");
    // Each time as at the first start on this machine, with folders that hold nothing yet.
    const zr_test::TempDir home;
    const auto folder = [&](const char* name) { return zr_base::to_utf8(home.path() / name); };
    const auto started = launched(ZR_PROGRAM,
                                  {{"HOME", folder("")},
                                   {"XDG_CONFIG_HOME", folder("config")},
                                   {"XDG_DATA_HOME", folder("data")},
                                   {"XDG_CACHE_HOME", folder("cache")},
                                   {"USERNAME", user}},
                                  true);
    frames.push_back(started.frame_ms);
    pages.push_back(started.page_ms);
  }
  state.counters["floor_ms"] = median(floors);
  state.counters["ms"] = median(frames);
  state.counters["page_ms"] = median(pages);
  summarise_starts("start to first frame (the frame alone if the secret store is slower)", "start", frames, floors);
  summarise_starts("start to first frame that shows the signed-in page", "start to the page", pages, floors);
}

/// The program signed in through its window, on a new store, to the end of its first pass, which pulls every table of
/// the stand-in's data while the tour goes through the screens. The peak is of its whole life until then.
void first_pull_in_the_program(benchmark::State& state, bool tenfold) try {
  constexpr double budget_mb = 150;
  std::optional<zr_test::BackOffice> bigger;
  if (tenfold) bigger.emplace(zr_test::Seed{.tenfold = true});
  double peak = 0, floor = 0;
  for (auto _ : state) {
    floor = peak_megabytes(start_floor().id);
    const Tour tour{tenfold ? *bigger : large_office()};
    auto program = tour.start();
    if (!line_of(program.child, "first_pass")) return state.SkipWithError("the program ended before its first pass");
    if (tour.office.received({"orders.syncPull", "prices"}).empty())
      return state.SkipWithError("no prices were pulled");
    peak = state.counters["peak_MB"] = peak_megabytes(program.id);
  }
  state.counters["floor_MB"] = floor;
  summarise({fmt::format("peak resident memory of the program, first pull{}", tenfold ? ", ten times the data" : ""),
             fmt::format("{:.0f} MB", peak), fmt::format("{:.0f} MB", floor), fmt::format("{:.0f} MB", budget_mb),
             peak <= budget_mb});
} catch (const std::exception& error) {
  state.SkipWithError(error.what());
}

/// The program signed in through its window, on a new store, to the end of its first pass, with every answer to its
/// pull a flood that no record holds, one shape after another: the most that it held in any, beside what it held
/// through the same first pass answered as the office answers.
void flooded_pull_in_the_program(benchmark::State& state) try {
  constexpr double budget_mb = 150;
  const auto zeros = [](std::uint64_t bytes, bool gzip) {
    return zr_test::Fault{
        .flood_bytes = bytes, .flood_gzip = gzip, .flood_before = "[", .flood_piece = "0,", .flood_after = "0]"};
  };
  const std::optional<zr_test::Fault> floods[] = {
      std::nullopt,
      zr_test::Fault{.flood_bytes = std::uint64_t{1} << 30, .flood_gzip = true},
      zr_test::Fault{.flood_bytes = 5 << 20,
                     .flood_before = R"([{"result":{"data":{"json":")",
                     .flood_piece = "a",
                     .flood_after = R"("}}}])"},
      zeros(8 << 20, false),
      zeros(33'000'000, false),
      zeros(33'000'000, true),
  };
  zr_test::BackOffice office;
  double peak = 0, floor = 0;
  for (auto _ : state) {
    for (const auto& flood : floods) {
      office.heal();
      if (flood) office.fault("orders.syncPull", *flood, zr_test::always);
      const Tour tour{office};
      auto program = tour.start();
      if (!line_of(program.child, "first_pass")) return state.SkipWithError("the program ended before its first pass");
      (flood ? peak : floor) = std::max(flood ? peak : floor, peak_megabytes(program.id));
    }
  }
  state.counters["peak_MB"] = peak;
  state.counters["floor_MB"] = floor;
  summarise({"peak resident memory of the program, its pull flooded (5 shapes)", fmt::format("{:.0f} MB", peak),
             fmt::format("{:.0f} MB", floor), fmt::format("{:.0f} MB", budget_mb), peak <= budget_mb});
} catch (const std::exception& error) {
  state.SkipWithError(error.what());
}

/// The tour ends on "idle". Then the program, and the empty window, are left alone and watched.
void idle_after_the_tour(benchmark::State& state) try {
  for (auto _ : state) {
    Drawings drawings(display().name);
    auto floor = start_floor();
    std::this_thread::sleep_for(settling);
    if (drawings.take() == 0) return state.SkipWithError("the display does not tell what is drawn on it");
    const double floor_megabytes = resident_megabytes(floor.id);
    const auto floor_idle = idle_of(floor.id);

    const Tour tour{large_office()};
    auto program = tour.start();
    if (!line_of(program.child, "idle")) return state.SkipWithError("the tour ended before it was idle");
    std::this_thread::sleep_for(settling);
    const double megabytes = state.counters["MB"] = resident_megabytes(program.id);
    const auto idle = idle_of(program.id);
    state.counters["floor_MB"] = floor_megabytes;

    summarise({"resident memory, idle after the tour", fmt::format("{:.0f} MB", megabytes),
               fmt::format("{:.0f} MB", floor_megabytes), fmt::format("{} × floor", memory_budget_in_floors),
               megabytes <= memory_budget_in_floors * floor_megabytes});
    const auto span = fmt::format("{} s", std::chrono::seconds(idle_span).count());
    summarise({fmt::format("idle {}: rectangles drawn", span), std::to_string(idle.drawn),
               std::to_string(floor_idle.drawn), "none", idle.drawn == 0});
    summarise({fmt::format("idle {}: busiest thread ({})", span, idle.busiest_name),
               milliseconds(idle.busiest.milliseconds), milliseconds(floor_idle.busiest.milliseconds),
               fmt::format("< {:.0f} ms", busy_milliseconds), idle.busiest.milliseconds < busy_milliseconds});
    state.counters["gui_thread_woken"] = static_cast<double>(idle.gui.times);
  }
} catch (const std::exception& error) {
  state.SkipWithError(error.what());
}

BENCHMARK(start_to_first_frame)->Iterations(21)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(first_pull_in_the_program, large, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(idle_after_the_tour)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(flooded_pull_in_the_program)->Iterations(1)->Unit(benchmark::kMillisecond);
// Last: it starts a stand-in of its own, with ten times the data.
BENCHMARK_CAPTURE(first_pull_in_the_program, tenfold, true)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
