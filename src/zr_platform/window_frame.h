#pragma once

#include <cstdint>

/// What a window without the system's frame still takes from the system. Only on the window's own thread.
namespace zr_platform {

/// A drop shadow, rounded corners and a system menu.
void dress_frameless_window(std::uintptr_t native_window);

/// Restore, move, size, minimize, maximize and close, at the pointer.
void show_system_menu(std::uintptr_t native_window);

}  // namespace zr_platform
