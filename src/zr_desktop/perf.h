#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zr_gui/runtime.h"

/// The performance log: a line of JSON for each mark, appended to the file that ZR_PERF names. Without that variable
/// nothing here does anything. Only for the GUI thread.
namespace zr_desktop::perf {

/// Opens the log, whose times count from `started_at`: the program's first instant. Call it once logging runs.
void log_file(zr_gui::Instant started_at);

void write_mark(std::string_view name, std::optional<std::chrono::nanoseconds> span = {});
void mark_count(std::string_view name, std::uint64_t count);
/// Only the first call with this name writes.
void mark_once(const std::string& name);

/// From now on this screen is awaited: the frames that first show it, and show it ready, are marked.
void navigate(const std::string& screen);
/// Whether the screen that the view describes has its data.
void note_view(bool ready);
/// Times every frame under this screen's name, until it is called with none.
void track_scroll(std::optional<std::string> screen);

/// Whether the view holds the window's page (the sign-in or the user's), rather than its frame alone while the session
/// is still read. The first frame that shows it is marked `first_page`, the same frame as the first when it held it.
void note_page(bool shown);

bool wants_frames();
void frame_presented(zr_gui::Instant frame_at);

}  // namespace zr_desktop::perf
