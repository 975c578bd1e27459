/*
 * Turns requests into closures that do nothing until they are started with a Runtime. Background
 * and lane work goes to its workers, with exceptions caught and logged there, while window acts
 * wait until the view shows the current state. File choices answer through a Send instead, once
 * the dialog closes.
 */
#include "zr_gui/task.h"

#include <atomic>
#include <cstdlib>
#include <memory>

#include <cxxabi.h>

#include "zr_base/log.h"

#include "zr_gui/request.h"

namespace zr_gui {
namespace {

Task<ChosenPath> choose_file(FileDialog dialog, bool saving) {
  return Task<ChosenPath>([=](Runtime& runtime, const Send<ChosenPath>& send, std::stop_token stop) {
    runtime.window().choose_file(dialog, saving, [=](ChosenPath path) {
      // An abort does not close the dialog; it only drops the answer, so the stop is checked here,
      // when the path arrives.
      if (!stop.stop_requested()) send.now(std::move(path));
    });
  });
}

}  // namespace

void task_failed(std::string_view task, std::string_view error) {
  zr_base::log::error("zr_gui::task", "a task failed", {{"task", task}, {"error", error}});
}

void task_failed(const std::type_info& message, std::string_view error) {
  int status = 0;
  // The demangler allocates with malloc, hence free as the deleter. On failure it gives null and a
  // nonzero status, and the raw name is logged instead.
  const std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(message.name(), nullptr, nullptr, &status), &std::free);
  task_failed(status == 0 && readable ? readable.get() : message.name(), error);
}

bool run_logging_failure(std::string_view task, const std::function<void()>& run) {
  try {
    run();
    return true;
  } catch (const std::exception& error) {
    task_failed(task, error.what());
  } catch (...) {
    task_failed(task, "an exception of an unknown type");
  }
  return false;
}

Token new_token() {
  static std::atomic<std::uint64_t> last = 0;
  // Incremented before use, so the first token is 1 and never equals None, which is 0. Being
  // atomic, it may be called from any thread.
  return Token{++last};
}

Effect in_background(std::function<void(std::stop_token)> work) {
  return {[work](Runtime& runtime) {
    // An empty stop token: a guard can keep this work from starting, but cannot stop it
    // afterwards.
    runtime.spawn({}, [work](std::stop_token stop) {
      run_logging_failure("work in the background", [&] { work(stop); });
      return Action{};
    });
  }};
}

Effect in_lane(Lane lane, std::function<void()> work) {
  return {[lane, work](Runtime& runtime) {
    runtime.queue(lane, {}, [work](std::stop_token) {
      run_logging_failure("work in a lane", work);
      return Action{};
    });
  }};
}

Effect on_window(std::function<void(Window&)> act) {
  // Waiting lets an update add a field and focus it at once: the id is looked up after the new
  // view is in place. The runtime is held by reference and must outlive the wait.
  return {[act](Runtime& runtime) { runtime.when_shown([act, &runtime] { act(runtime.window()); }); }};
}

Effect view_unchanged() {
  return {[](Runtime& runtime) { runtime.keep_view(); }};
}

Effect view_changed() {
  return {[](Runtime& runtime) { runtime.need_view(); }};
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
  // The distance adds to the offset found when this runs, not when the effect was made.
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
