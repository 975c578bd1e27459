#pragma once

#include <deque>
#include <map>

#include "zr_gui/program.h"

namespace zr_gui::engine {

/// What the loop needs of the window that shows it.
class Host : public Window {
 public:
  virtual void present(Element view, Theme theme, const std::string& title) = 0;
  /// Of the toolkit's own texts; called after every update.
  virtual void use_language(const std::string&) {}
  /// Asks for a call of Loop::turn on the GUI thread. May be called on any thread.
  virtual void wake() = 0;
  virtual void wake_after(Duration delay) = 0;

 protected:
  ~Host() = default;
};

/// Runs a program's updates in order, its tasks and its subscriptions, and hands each new view to the host.
class Loop final : public Runtime {
 public:
  enum class Clock { Real, Manual };

  Loop(Host& host, std::unique_ptr<Program> program, Clock clock);
  /// Tells the workers to stop and gives them a moment to do so.
  ~Loop();

  /// Does all that is due. Call it after every event that may have run an action.
  void turn();
  /// With the manual clock.
  void advance(Duration time);
  bool has_workers() const;
  /// The tasks asked for from now on wait until they are let go: before the first frame is drawn, they would only
  /// compete with it for the processor and the loading of libraries.
  void hold_threads();
  void release_threads();
  /// The manual clock's time, or the real one.
  Instant time() const;
  const Subscriptions& subscriptions() const { return subscriptions_; }

  void spawn(std::stop_token stop, std::function<Action(std::stop_token)> work) override;
  void queue(Lane lane, std::stop_token stop, std::function<Action(std::stop_token)> work) override;
  void after(Duration delay, Action action) override;
  void enqueue(Action update) override { updates_.push_back(std::move(update)); }
  void keep_view() override { view_kept_ = true; }
  void need_view() override { view_needed_ = true; }
  void when_shown(Action action) override { when_shown_.push_back(std::move(action)); }
  Window& window() override { return host_; }

 private:
  struct Mailbox;

  void run_due_timers();
  void subscribe();
  void tick(const std::string& id, std::stop_token stop);

  Host& host_;
  std::unique_ptr<Program> program_;
  std::shared_ptr<Mailbox> mailbox_;
  std::optional<Instant> manual_time_;
  std::deque<Action> updates_;
  std::vector<Action> when_shown_;
  std::multimap<Instant, Action> timers_;
  Subscriptions subscriptions_;
  std::map<std::string, TaskGuard> running_;
  bool turning_ = false;
  bool view_kept_ = false;
  bool view_needed_ = false;
};

}  // namespace zr_gui::engine
