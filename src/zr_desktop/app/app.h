#pragma once

#include "zr_desktop/app/state.h"

namespace zr_desktop::app {

zr_gui::WindowSettings window_settings(bool start_hidden);
/// Once the GUI layer runs.
std::unique_ptr<zr_gui::Program> make_program(StartFlags flags);

}  // namespace zr_desktop::app
