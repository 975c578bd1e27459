#pragma once

#include <stdexcept>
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

  void spawn(std::stop_token, std::function<zr_gui::Action(std::stop_token)>) override { ++spawned; }
  /// At once, as the lane's one worker would do it in the order given.
  void queue(zr_gui::Lane, std::stop_token, std::function<zr_gui::Action(std::stop_token)> work) override {
    if (auto answer = work({})) answer();
  }
  void after(zr_gui::Duration, zr_gui::Action) override {}
  void enqueue(zr_gui::Action update) override { update(); }
  void keep_view() override {}
  void need_view() override {}
  void when_shown(zr_gui::Action) override {}
  zr_gui::Window& window() override { throw std::logic_error("no window here"); }
};

}  // namespace zr_test
