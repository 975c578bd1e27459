#include "zr_gui/task.h"

#include <atomic>

#include "zr_gui/request.h"

namespace zr_gui {
namespace {

Task<ChosenPath> choose_file(FileDialog dialog, bool saving) {
  return Task<ChosenPath>([=](Runtime& runtime, const Send<ChosenPath>& send, std::stop_token stop) {
    runtime.window().choose_file(dialog, saving, [=](ChosenPath path) {
      if (!stop.stop_requested()) send.now(std::move(path));
    });
  });
}

}  // namespace

Token new_token() {
  static std::atomic<std::uint64_t> last = 0;
  return Token{++last};
}

Effect in_background(std::function<void(std::stop_token)> work) {
  return {
      [work](Runtime& runtime) { runtime.spawn({}, [work](std::stop_token stop) { return work(stop), Action{}; }); }};
}

Effect on_window(std::function<void(Window&)> act) {
  return {[act](Runtime& runtime) { runtime.when_shown([act, &runtime] { act(runtime.window()); }); }};
}

Effect focus(std::string id) {
  return on_window([=](Window& window) { window.focus(id, false); });
}
Effect focus_and_select(std::string id) {
  return on_window([=](Window& window) { window.focus(id, true); });
}
Effect scroll_to(std::string id, Point offset) {
  return on_window([=](Window& window) { window.scroll_to(id, offset); });
}
Effect scroll_by(std::string id, Point distance) {
  return on_window([=](Window& window) { window.scroll_by(id, distance); });
}
Effect reveal(std::string id) {
  return on_window([=](Window& window) { window.reveal(id); });
}
Effect write_clipboard(std::string text) {
  return on_window([=](Window& window) { window.write_clipboard(text); });
}

Task<ChosenPath> choose_file_to_open(FileDialog dialog) { return choose_file(std::move(dialog), false); }
Task<ChosenPath> choose_file_to_save(FileDialog dialog) { return choose_file(std::move(dialog), true); }

}  // namespace zr_gui
