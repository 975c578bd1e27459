#pragma once

#include <stdexcept>
#include <utility>
#include <vector>

#include "zr_gui/task.h"

namespace zr_test {

/// Runs what a task does in turn, as the shell would, and what it queues on a lane, and collects the messages that they
/// give. Other work for a worker is only counted.
class InTurn final : public zr_gui::Runtime {
 public:
  template <class Message>
  std::vector<Message> run(const zr_gui::Task<Message>& task) {
    std::vector<Message> given;
    task.start(*this, zr_gui::Send<Message>([&](Message message) { given.push_back(std::move(message)); }));
    return given;
  }

  int spawned = 0;
  /// While set, what is queued on a lane waits for `run_lane`, as it would behind slower work queued before it.
  bool lane_waits = false;

  void run_lane() {
    for (const auto& work : std::exchange(waiting_, {}))
      if (auto answer = work({})) answer();
  }

  void spawn(std::stop_token, std::function<zr_gui::Action(std::stop_token)>) override { ++spawned; }
  /// At once unless the lane waits, as the lane's one worker would do it in the order given.
  void queue(zr_gui::Lane, std::stop_token, std::function<zr_gui::Action(std::stop_token)> work) override {
    waiting_.push_back(std::move(work));
    if (!lane_waits) run_lane();
  }
  void after(zr_gui::Duration, zr_gui::Action) override {}
  void enqueue(zr_gui::Action update) override { update(); }
  void keep_view() override {}
  void need_view() override {}
  void when_shown(zr_gui::Action) override {}
  zr_gui::Window& window() override { throw std::logic_error("no window here"); }

 private:
  std::vector<std::function<zr_gui::Action(std::stop_token)>> waiting_;
};

}  // namespace zr_test
