#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zr_gui/program.h"
#include "zr_platform/instance_channel.h"

/// The program runs once for each user: a second start hands its request to the first, and ends.
namespace zr_desktop::instance {

/// Asks for the window, and perhaps for an invitation to be opened in it.
struct InstanceMessage {
  std::optional<std::string> invite_token;

  bool operator==(const InstanceMessage&) const = default;
};

/// Of the first argument after the program's path that is an invitation link.
std::optional<std::string> invitation_token(const std::vector<std::string>& arguments);

std::string pipe_name();
std::optional<InstanceMessage> parse_message(std::string_view line);

/// True when a running instance has taken the request.
bool hand_over(const InstanceMessage& message);

struct FirstStart {
  bool handed_over = false;
  /// This start's hold on the channel, or none where it could not be had.
  std::shared_ptr<zr_platform::ChannelClaim> channel;
};

/// Before the window is made: hands the request to an instance that runs or is starting, or takes the channel, so that
/// a start that comes while this one makes its window is heard once it listens rather than opening another.
FirstStart hand_over_or_claim(const InstanceMessage& message);

/// Blocks until it is told to stop or the channel fails.
void listen(std::stop_token stop, const std::function<void(InstanceMessage)>& on_message);

/// The listener as a subscription, on the channel claimed if there is a claim. `on_message` runs on the GUI thread.
zr_gui::Subscriptions::Stream events_stream(std::shared_ptr<zr_platform::ChannelClaim> claim,
                                            std::function<void(InstanceMessage)> on_message);

}  // namespace zr_desktop::instance
