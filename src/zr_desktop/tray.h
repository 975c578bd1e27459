#pragma once

/// The icon in the system's notification area, with which a closed window keeps running.
namespace zr_desktop::tray {

/// Whether the system takes an icon now; where it does not, that is logged. Only while a program runs.
bool can_be_made();

}  // namespace zr_desktop::tray
