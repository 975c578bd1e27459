#pragma once

#include <exception>
#include <optional>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "zr_gui/runtime.h"

namespace zr_gui {

/// Logs the error of a task that threw on its worker.
void task_failed(std::string_view task, std::string_view error);
/// Named by the message that it was to give.
void task_failed(const std::type_info& message, std::string_view error);
/// Runs it and logs what it throws. False when it threw.
bool run_logging_failure(std::string_view task, const std::function<void()>& run);

/// Work that gives no message. It converts to a Task of any message type.
struct Effect {
  std::function<void(Runtime&)> run;
};

/// Stops the tasks it guards when it is destroyed, assigned to, or guards a newer one.
class TaskGuard {
 public:
  TaskGuard() = default;
  TaskGuard(TaskGuard&& other) noexcept : source_(std::move(other.source_)) {}
  TaskGuard& operator=(TaskGuard&& other) noexcept {
    abort();
    source_ = std::move(other.source_);
    return *this;
  }
  ~TaskGuard() { abort(); }

  void abort() { source_.request_stop(); }
  std::stop_token renew() {
    abort();
    return (source_ = std::stop_source()).get_token();
  }

 private:
  std::stop_source source_{std::nostopstate};
};

/// Work that an update asks for and that comes back as messages. Nothing runs until the loop is handed it.
/// `Task<Message>{}` is no work; `a + b` and `a += b` run both.
template <class Message>
class [[nodiscard]] Task {
 public:
  using Step = std::function<void(Runtime&, const Send<Message>&, std::stop_token)>;

  Task() = default;
  explicit Task(Step step) : steps_{std::move(step)} {}
  Task(Effect effect) {
    if (effect.run) steps_.push_back([run = std::move(effect.run)](Runtime& runtime, auto&&...) { run(runtime); });
  }

  /// The message, on the next turn.
  static Task done(Message message) {
    return Task(
        [message = std::move(message)](Runtime&, const Send<Message>& send, std::stop_token) { send.now(message); });
  }

  /// The message once the window has shown its first frame, before which no worker starts: for what the first frame
  /// need not wait for.
  static Task after_first_frame(Message message) {
    return work([message = std::move(message)](std::stop_token) { return message; });
  }

  static Task delay(Duration delay, Message message) {
    return Task(
        [delay, message = std::move(message)](Runtime& runtime, const Send<Message>& send, std::stop_token stop) {
          runtime.after(delay, [=] {
            if (!stop.stop_requested()) send.now(message);
          });
        });
  }

  /// Blocking code on a worker. It must own all it uses: capture by value. Should it throw, the error is logged with
  /// the name of the message, and the task answers with what `failed` makes, or with nothing.
  static Task work(std::function<Message(std::stop_token)> work, std::function<Message()> failed = {}) {
    return Task([work = std::move(work), failed = std::move(failed)](Runtime& runtime, const Send<Message>& send,
                                                                     std::stop_token stop) {
      runtime.spawn(stop, [work, failed, send](std::stop_token token) -> Action {
        auto answer = answer_of(work, failed, token);
        if (!answer) return {};
        return [send, answer = std::move(*answer)]() mutable { send.now(std::move(answer)); };
      });
    });
  }

  /// Blocking code on the lane's worker, after all that was queued there before it; its message comes after theirs.
  /// It must own all it uses. Should it throw, the error is logged, and the task answers with what `failed` makes, or
  /// with nothing.
  static Task in_lane(Lane lane, std::function<Message()> act, std::function<Message()> failed = {}) {
    return Task([lane, act = std::move(act), failed = std::move(failed)](Runtime& runtime, const Send<Message>& send,
                                                                         std::stop_token stop) {
      runtime.queue(lane, stop, [act, failed, send](std::stop_token token) -> Action {
        auto answer = answer_of([&act](std::stop_token) { return act(); }, failed, token);
        if (!answer) return {};
        return [send, answer = std::move(*answer)]() mutable { send.now(std::move(answer)); };
      });
    });
  }

  /// For a parent whose messages ours convert to, or are wrapped into by `wrap`.
  template <class Parent, class Wrap = std::identity>
  Task<Parent> map(Wrap wrap = {}) && {
    if (empty()) return {};
    return Task<Parent>(
        [task = std::move(*this), wrap](Runtime& runtime, const Send<Parent>& send, std::stop_token stop) {
          task.start(runtime, send.template to<Message>(wrap), stop);
        });
  }

  /// Goes on with the task that `next` makes of each message.
  template <class Next, class NextTask = std::invoke_result_t<Next, Message>>
  NextTask then(Next next) && {
    return NextTask([task = std::move(*this), next](Runtime& runtime, const auto& send, std::stop_token stop) {
      const auto go_on = [&runtime, next, send, stop](Message message) {
        next(std::move(message)).start(runtime, send, stop);
      };
      task.start(runtime, Send<Message>(go_on), stop);
    });
  }

  /// Aborts what the guard guarded before. An aborted task is told to stop and delivers nothing.
  Task guarded_by(TaskGuard& guard) && {
    return Task(
        [task = std::move(*this), stop = guard.renew()](Runtime& runtime, const Send<Message>& send, std::stop_token) {
          if (!stop.stop_requested()) task.start(runtime, send, stop);
        });
  }

  Task& operator+=(Task other) {
    for (auto& step : other.steps_) steps_.push_back(std::move(step));
    return *this;
  }
  friend Task operator+(Task first, Task second) { return std::move(first += std::move(second)); }

  bool empty() const { return steps_.empty(); }

  void start(Runtime& runtime, const Send<Message>& send, std::stop_token stop = {}) const {
    for (const auto& step : steps_) step(runtime, send, stop);
  }

 private:
  static std::optional<Message> answer_of(const std::function<Message(std::stop_token)>& work,
                                          const std::function<Message()>& failed, std::stop_token stop) {
    try {
      return work(stop);
    } catch (const std::exception& error) {
      task_failed(typeid(Message), error.what());
    } catch (...) {
      task_failed(typeid(Message), "an exception of an unknown type");
    }
    return failed ? std::optional(failed()) : std::nullopt;
  }

  std::vector<Step> steps_;
};

/// Blocking code on a worker, with no answer.
Effect in_background(std::function<void(std::stop_token)> work);
/// Blocking code on the lane's worker, after all that was queued there before it, with no answer.
Effect in_lane(Lane lane, std::function<void()> work);

Effect focus(std::string id);
Effect focus_and_select(std::string id);
Effect scroll_to(std::string id, Point offset = {});
Effect scroll_by(std::string id, Point distance);
/// Scrolls whatever it takes to bring the element into sight.
Effect reveal(std::string id);
Effect write_clipboard(std::string text);
/// The rest of what a window does: `on_window(&Window::minimize)`.
Effect on_window(std::function<void(Window&)> act);
/// For an update that changed nothing that the view shows, so that no new view is built for it.
Effect view_unchanged();
/// For what an update did beside a part that changed nothing in sight: the view is built anew all the same.
Effect view_changed();

/// None when the user cancels.
Task<ChosenPath> choose_file_to_open(FileDialog dialog);
Task<ChosenPath> choose_file_to_save(FileDialog dialog);

template <class Message>
Task<Message> ask_window(std::function<Message(const Window&)> ask) {
  return Task<Message>(
      [ask](Runtime& runtime, const Send<Message>& send, std::stop_token) { send.now(ask(runtime.window())); });
}

}  // namespace zr_gui
