#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace zr_gui {

/// What a press does. An empty one disables the button.
using Action = std::function<void()>;

/// The action, or none: `button.on_press(when(ready, send(Submit{})))`.
inline Action when(bool allowed, Action action) { return allowed ? std::move(action) : Action{}; }

/// Carries a screen's messages to the update function, wrapped for each parent on the way.
template <class Message>
class Send {
 public:
  explicit Send(std::function<void(Message)> deliver)
      : deliver_(std::make_shared<const std::function<void(Message)>>(std::move(deliver))) {}

  /// An action that sends the message.
  Action operator()(Message message) const {
    return [deliver = deliver_, message = std::move(message)] { (*deliver)(message); };
  }

  /// A callback that sends `Wrapper{leading..., what it is called with}`: `field.on_input(send.with<NoteTyped>(code))`.
  template <class Wrapper, class... Leading>
  auto with(Leading... leading) const {
    return [deliver = deliver_, leading...](auto... values) { (*deliver)(Wrapper{leading..., std::move(values)...}); };
  }

  /// For a child whose messages convert to ours, as when they are an alternative of our variant.
  template <class Child>
  Send<Child> to() const {
    return Send<Child>([deliver = deliver_](Child message) { (*deliver)(Message(std::move(message))); });
  }

  template <class Child, class Wrap>
  Send<Child> to(Wrap wrap) const {
    return Send<Child>([deliver = deliver_, wrap](Child message) { (*deliver)(wrap(std::move(message))); });
  }

  /// Only on the GUI thread.
  void now(Message message) const { (*deliver_)(std::move(message)); }

 private:
  std::shared_ptr<const std::function<void(Message)>> deliver_;
};

}  // namespace zr_gui
