#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "zr_gui/geometry.h"
#include "zr_gui/send.h"

namespace zr_gui {

using Duration = std::chrono::milliseconds;
using Instant = std::chrono::steady_clock::time_point;

/// The monotonic clock, which the test driver can advance.
Instant now();

struct FileDialog {
  std::string title;
  /// Proposed when saving.
  std::string file_name;
  std::string filter_name;
  /// Without their dots.
  std::vector<std::string> extensions;
};

using ChosenPath = std::optional<std::filesystem::path>;

struct Renderer {
  std::string backend;
  std::string adapter;
};

/// What tasks ask of the window.
class Window {
 public:
  virtual void focus(const std::string& id, bool select_all) = 0;
  virtual void scroll_to(const std::string& id, Point offset) = 0;
  virtual void scroll_by(const std::string& id, Point distance) = 0;
  virtual void reveal(const std::string& id) = 0;
  virtual void write_clipboard(const std::string& text) = 0;
  virtual void choose_file(const FileDialog& dialog, bool saving, std::function<void(ChosenPath)> chosen) = 0;

  virtual void bring_forward() = 0;
  virtual void hide_away() = 0;
  virtual void minimize() = 0;
  virtual void toggle_maximized() = 0;
  virtual void start_move() = 0;
  virtual void start_resize(Edge edge) = 0;
  virtual void end_program() = 0;

  virtual bool maximized() const = 0;
  virtual bool system_is_dark() const = 0;
  virtual Renderer renderer() const = 0;
  virtual std::uintptr_t native_handle() const = 0;

 protected:
  ~Window() = default;
};

/// Work that must be done one piece after another, off the window's thread: what is queued on one lane runs on its
/// worker in the order queued, each piece once the one before it has ended, and answers in that order. Lanes of one
/// name are one lane.
struct Lane {
  std::string_view name;
};

/// What tasks run on.
class Runtime {
 public:
  /// Runs `work` on a worker, then the action it returns on the GUI thread, unless `stop` was requested by then.
  virtual void spawn(std::stop_token stop, std::function<Action(std::stop_token)> work) = 0;
  /// Runs `work` on the lane's worker once all that was queued there before it is done, then the action it returns on
  /// the GUI thread, after those of the work before it, unless `stop` was requested by then.
  virtual void queue(Lane lane, std::stop_token stop, std::function<Action(std::stop_token)> work) = 0;
  virtual void after(Duration delay, Action action) = 0;
  /// Runs an update of the state in its turn; the view is rebuilt after it.
  virtual void enqueue(Action update) = 0;
  /// Told during an update that changed nothing that the view shows, which then is not built again for it.
  virtual void keep_view() = 0;
  /// Told during an update that changed what the view shows, which is then built again even if it was told to keep it.
  virtual void need_view() = 0;
  /// Runs once the view shows the state as it is now.
  virtual void when_shown(Action action) = 0;
  virtual Window& window() = 0;

 protected:
  ~Runtime() = default;
};

}  // namespace zr_gui
