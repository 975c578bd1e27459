#include "zr_platform/launch.h"
#include "zr_platform/process.h"
#include "zr_platform/proxy.h"
#include "zr_platform/window_frame.h"

namespace zr_platform {

zr_base::Result<bool> launch_document(const std::filesystem::path& file, DocumentVerb verb) {
  // Long enough for xdg-open to tell that no application takes the file, which it does with an exit code other
  // than 0. Without a desktop of its own it runs the viewer itself and returns when that is closed.
  constexpr std::chrono::seconds patience{5};
  const auto whole_path = std::filesystem::absolute(file).native();
  if (verb == DocumentVerb::Print) return ZR_TRY(run_process({"lp", {whole_path}})) == 0;
  const auto ended = ZR_TRY(run_process_for({"xdg-open", {whole_path}}, patience));
  return !ended || *ended == 0;
}

zr_base::Result<> launch_browser(const std::string& url) { return start_process({"xdg-open", {url}}); }

// Here the environment is the system's proxy setting.
std::optional<std::string> system_proxy(std::string_view, std::string_view) { return std::nullopt; }

// Shadows, corners and the window menu are the window manager's own affair.
void dress_frameless_window(std::uintptr_t) {}
void show_system_menu(std::uintptr_t) {}

}  // namespace zr_platform
