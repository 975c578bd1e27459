#pragma once

namespace zr_platform {

/// Starts reading the system's list of fonts on a thread of its own, so that the window, which needs it for its first
/// text, finds it read while it was being made. Where the system keeps that list ready, it does nothing.
void read_font_list_early();

}  // namespace zr_platform
