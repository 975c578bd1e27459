#pragma once

#include "zr_desktop/app/state.h"

namespace zr_desktop::app {

zr_gui::WindowSettings window_settings(bool start_hidden);
/// Asks the secret store for the kept session on a thread of its own. Nothing waits for that thread where the answer is
/// dropped: a secret store that never answers leaves no process behind once the window has closed.
KeptSession ask_kept_session(std::shared_ptr<zr_session::vault::Vault> secrets);
/// Once the GUI layer runs. `kept_session`, when given, is the session still being read, which stands for the flags'
/// own: the window is made and shown meanwhile, and what it shows waits for the answer.
std::unique_ptr<zr_gui::Program> make_program(StartFlags flags, std::optional<KeptSession> kept_session = {});

}  // namespace zr_desktop::app
