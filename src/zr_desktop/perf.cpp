/*
 * Writes the performance marks and works out which frame each belongs to. The GUI notes when a
 * screen is navigated to, when its data is ready and when the page is there; `frame_presented`
 * then compares the frame's time with those instants and writes the marks that are due. All state
 * is in `open_log`, which is empty unless ZR_PERF names a file that opens, and every entry point
 * then does nothing.
 */
#include "zr_desktop/perf.h"

#include <cmath>
#include <fstream>
#include <set>

#include "zr_base/log.h"
#include "zr_platform/environment.h"

namespace zr_desktop::perf {
namespace {

using std::chrono::nanoseconds;
using zr_gui::Instant;
using zr_gui::now;

// Lives from `navigate` until a frame shows the screen ready. `ready_at` is empty until the view
// first reports its data.
struct AwaitedScreen {
  std::string name;
  Instant navigated_at;
  std::optional<Instant> ready_at;
  bool shown = false;
};

struct ScrolledScreen {
  std::string name;
  std::optional<Instant> last_frame_at;
};

struct PerfLog {
  std::ofstream file;
  Instant started_at;
  bool first_frame_done = false;
  /// Since when the view holds the window's page, and whether a frame has shown it.
  std::optional<Instant> page_at;
  bool page_awaited = false;
  bool page_done = false;
  std::optional<AwaitedScreen> awaited;
  std::optional<ScrolledScreen> scrolling;
  std::set<std::string> once_names;
};

std::optional<PerfLog> open_log;

void write_line(std::string_view name, std::string_view more_members) {
  if (!open_log) return;
  const auto at = std::chrono::duration_cast<std::chrono::milliseconds>(now() - open_log->started_at);
  // A line that is lost does not keep the next from being tried.
  open_log->file.clear();
  open_log->file << fmt::format("{{\"mark\":\"{}\",\"atMs\":{}{}}}\n", name, at.count(), more_members) << std::flush;
}

// Rounded to whole tenths here and divided by 10 by the caller, which leaves one decimal:
// 16,683,000 ns become 167, written as 16.7.
double tenths_of_milliseconds(nanoseconds span) { return std::round(static_cast<double>(span.count()) / 100'000); }

// A frame older than the instant it is compared with cannot show that state, so it is passed over.
// One frame can write both marks; the ready one ends the wait.
void mark_awaited(std::optional<AwaitedScreen>& screen, Instant frame_at) {
  if (!screen->shown && frame_at >= screen->navigated_at) {
    screen->shown = true;
    write_mark("shown:" + screen->name, now() - screen->navigated_at);
  }
  if (screen->ready_at && frame_at >= *screen->ready_at) {
    write_mark("ready:" + screen->name, now() - screen->navigated_at);
    screen.reset();
  }
}

void mark_scrolled(ScrolledScreen& screen, Instant frame_at) {
  // The first frame after `track_scroll` only sets the starting point. `max` keeps the span from
  // going negative when a frame's time lies before the last one.
  if (const auto last = std::exchange(screen.last_frame_at, frame_at))
    write_mark("scroll:" + screen.name, std::max(frame_at, *last) - *last);
}

}  // namespace

void log_file(Instant started_at) {
  open_log.reset();
  const auto path = zr_platform::environment_path("ZR_PERF");
  if (!path) return;
  std::ofstream file(*path, std::ios::app | std::ios::binary);
  if (!file)
    return zr_base::log::warn("zr_desktop::perf", "ZR_PERF cannot be written",
                              {{"error", std::generic_category().message(errno)}});
  open_log = PerfLog{std::move(file), started_at};
}

void write_mark(std::string_view name, std::optional<nanoseconds> span) {
  write_line(name, span ? fmt::format(",\"spanMs\":{}", tenths_of_milliseconds(*span) / 10) : "");
}

void mark_count(std::string_view name, std::uint64_t count) { write_line(name, fmt::format(",\"count\":{}", count)); }

void mark_once(const std::string& name) {
  if (open_log && open_log->once_names.insert(name).second) write_mark(name);
}

void navigate(const std::string& screen) {
  if (!open_log) return;
  write_mark("navigate:" + screen);
  // Replaces a screen still awaited, whose outstanding marks are then never written.
  open_log->awaited = {screen, now()};
}

void note_view(bool ready) {
  // Only the first ready view counts; later ones would move `ready_at` and lengthen the measured
  // wait.
  if (open_log && ready && open_log->awaited && !open_log->awaited->ready_at) open_log->awaited->ready_at = now();
}

void track_scroll(std::optional<std::string> screen) {
  if (open_log) open_log->scrolling = screen ? std::optional(ScrolledScreen{std::move(*screen)}) : std::nullopt;
}

void note_page(bool shown) {
  if (!open_log || open_log->page_at) return;
  if (shown)
    open_log->page_at = now();
  else
    open_log->page_awaited = true;
}

// True while some mark is still due: the first frame, a page noted as missing, an awaited screen
// or a scroll.
bool wants_frames() {
  return open_log &&
         (!open_log->first_frame_done || open_log->page_awaited || open_log->awaited || open_log->scrolling);
}

void frame_presented(Instant frame_at) {
  if (!open_log) return;
  if (!std::exchange(open_log->first_frame_done, true)) write_mark("first_frame");
  // The exchange stands last, so `page_done` is set only by a frame recent enough to show the
  // page.
  if (open_log->page_at && frame_at >= *open_log->page_at && !std::exchange(open_log->page_done, true)) {
    open_log->page_awaited = false;
    write_mark("first_page");
  }
  if (open_log->awaited) mark_awaited(open_log->awaited, frame_at);
  if (open_log->scrolling) mark_scrolled(*open_log->scrolling, frame_at);
}

}  // namespace zr_desktop::perf
