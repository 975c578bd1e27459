#pragma once

#include "zr_desktop/app/state.h"

namespace zr_desktop::app {

zr_gui::WindowSettings window_settings(bool start_hidden);
/// Once the GUI layer runs. `kept_session`, when given, is the session still being read: boot waits for it and takes it
/// for the flags' own, so that the window is made meanwhile.
std::unique_ptr<zr_gui::Program> make_program(StartFlags flags,
                                              std::function<std::optional<zr_api::Session>()> kept_session = {});

}  // namespace zr_desktop::app
