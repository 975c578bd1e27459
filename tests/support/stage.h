#pragma once

#include "zr_gui/testing/driver.h"

namespace zr_test {

/// A program whose messages are simply changes to make, for testing elements on their own.
class Stage : public zr_gui::Application<zr_gui::Action> {
 public:
  using Send = zr_gui::Send<zr_gui::Action>;
  using Task = zr_gui::Task<zr_gui::Action>;

  struct Script {
    std::function<zr_gui::Element(const Send&)> view;
    std::function<zr_gui::Subscriptions(const Send&)> subscriptions;
    /// Started after the next update.
    Task next_task;
    zr_gui::Theme theme{colors, zr_gui::white, zr_gui::black, zr_gui::black};
  };

  explicit Stage(Script& script) : script_(script) {}

  static zr_gui::MakeProgram playing(Script& script) {
    return [&script] { return std::make_unique<Stage>(script); };
  }

  Task update(zr_gui::Action change) override { return change(), std::exchange(script_.next_task, {}); }
  zr_gui::Element view(Send send) const override { return script_.view(send); }
  zr_gui::Subscriptions subscriptions(Send send) const override {
    return script_.subscriptions ? script_.subscriptions(send) : zr_gui::Subscriptions{};
  }
  zr_gui::Theme theme() const override { return script_.theme; }
  std::string title() const override { return "Stage"; }

 private:
  static constexpr std::uint32_t colors[] = {0};
  Script& script_;
};

/// A callback for `on_input` that keeps what is typed in `text`.
inline auto kept_in(std::string& text, const Stage::Send& send) {
  return [&text, send](std::string typed) { send.now([&text, typed] { text = typed; }); };
}

inline const zr_gui::WindowSettings small_window{.size = {600, 400}, .font_families = {"Open Sans"}};

}  // namespace zr_test
