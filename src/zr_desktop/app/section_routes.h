#pragma once

#include "zr_desktop/app/sections.h"

namespace zr_desktop::app::sections {

template <auto screen>
struct Route;

/// The outcome of the screen that is this member of Sections, as the shell takes it.
template <auto screen, class Message>
Outcome lift(OutcomeOf<Message> outcome) {
  return std::move(outcome).template map<SectionMessage>(Route<screen>{});
}

/// Binds a message to its screen's `update(state, message, env)`.
template <auto screen>
struct Route {
  template <class Message>
  SectionMessage operator()(Message message) const {
    return {[message = std::move(message)](Sections& sections, const Env& env) mutable {
      return lift<screen>(update(sections.*screen, std::move(message), env));
    }};
  }
};

template <auto screen, class Message>
Send<Message> send_to(const Send<SectionMessage>& send) {
  return send.to<Message>(Route<screen>{});
}

}  // namespace zr_desktop::app::sections
