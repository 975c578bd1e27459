#pragma once

#include "zr_base/result.h"
#include "zr_gui/element.h"
#include "zr_gui/task.h"

namespace zr_gui {

enum class Key {
  Character,
  Enter,
  Escape,
  Backspace,
  Delete,
  Tab,
  Up,
  Down,
  Left,
  Right,
  PageUp,
  PageDown,
  Home,
  End,
  F4,
  F5,
  F6,
  Other
};

struct KeyPress {
  Key key = Key::Other;
  /// Of a `Key::Character`, also while Ctrl is held.
  std::string text;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool meta = false;
};

struct FileDrag {
  enum class Kind { Hovered, Dropped, Left };
  Kind kind;
  std::filesystem::path path;
};

struct Tray {
  /// One without an action is a separator. The first also answers a click on the icon.
  struct Item {
    std::string label;
    Action action;
  };

  Picture icon;
  std::string tooltip;
  std::vector<Item> items;
};

/// What the program listens to, asked anew after every update. Timers and streams go on undisturbed for as long as
/// their id is there.
struct Subscriptions {
  struct Timer {
    std::string id;
    Duration period;
    Action tick;
  };

  /// `run` blocks on a thread of its own until it is told to stop; what it posts runs on the GUI thread.
  struct Stream {
    std::string id;
    std::function<void(std::stop_token, std::function<void(Action)> post)> run;
  };

  std::vector<Timer> timers;
  std::vector<Stream> streams;
  /// Keys that no field, button or scroll area took.
  std::function<void(const KeyPress&)> key;
  std::function<void(bool)> focused;
  std::function<void(bool)> system_is_dark;
  std::function<void(FileDrag)> file_drag;
  std::function<void(Instant)> frame;
  Action resized;
  Action close_requested;
  /// Made once, as first given.
  std::optional<Tray> tray;
};

/// What the loop runs. Derive from Application.
class Program {
 public:
  virtual ~Program() = default;
  virtual void attach(Runtime& runtime) = 0;
  virtual Element current_view() const = 0;
  virtual Subscriptions current_subscriptions() const = 0;
  virtual Theme theme() const = 0;
  virtual std::string title() const = 0;
  /// The language of the toolkit's own texts, such as a field's context menu: "pt-BR", "en" or "es".
  virtual std::string language() const { return "en"; }
};

/// One state, one update function, one view.
template <class Message>
class Application : public Program {
 public:
  virtual Task<Message> boot() { return {}; }
  virtual Task<Message> update(Message message) = 0;
  virtual Element view(Send<Message> send) const = 0;
  virtual Subscriptions subscriptions(Send<Message>) const { return {}; }

  void attach(Runtime& runtime) final {
    send_.emplace([this, &runtime](Message message) {
      runtime.enqueue([this, &runtime, message = std::move(message)]() mutable {
        update(std::move(message)).start(runtime, *send_);
      });
    });
    runtime.enqueue([this, &runtime] { boot().start(runtime, *send_); });
  }
  Element current_view() const final { return view(*send_); }
  Subscriptions current_subscriptions() const final { return subscriptions(*send_); }

 private:
  std::optional<Send<Message>> send_;
};

/// The window has no system frame, and a request to close it only reaches `Subscriptions::close_requested`.
struct WindowSettings {
  /// What the system and screen readers call the program.
  std::string_view name;
  Size size{1280, 820};
  Size min_size;
  bool visible = true;
  /// Read once the window's first frame is drawn, or at once where none is waited for: the bytes outlive the window.
  std::string_view icon;
  /// The first that is installed is used.
  std::vector<std::string> font_families;
};

using MakeProgram = std::function<std::unique_ptr<Program>()>;

/// Opens the window and runs the program until it ends.
zr_base::Result<> run(const WindowSettings& settings, const MakeProgram& make_program);

/// Only while a program runs.
bool tray_available();

}  // namespace zr_gui
