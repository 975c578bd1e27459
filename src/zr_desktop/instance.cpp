/*
 * Lets a later start of the program pass its message to the one already running, over a pipe named
 * after the user. A start calls `hand_over_or_claim`, which either delivers the message or tries
 * to claim the pipe. The claim then goes to `events_stream`, which listens on it and posts what
 * arrives as actions. Messages travel as single lines, written by `hand_over` and read by
 * `parse_message`.
 */
#include "zr_desktop/instance.h"

#include <thread>

#include "zr_api/auth.h"
#include "zr_base/log.h"
#include "zr_base/text.h"
#include "zr_platform/environment.h"

namespace zr_desktop::instance {
namespace {

namespace text = zr_base::text;

constexpr const char* log_target = "zr_desktop::instance";
constexpr std::string_view show_line = "show";
constexpr std::string_view invite_prefix = "invite ";

/// On the claim, which it then gives up, or else on a claim of its own.
void listen_on(const std::shared_ptr<zr_platform::ChannelClaim>& claim, std::stop_token stop,
               const std::function<void(InstanceMessage)>& on_message) {
  // Lines that do not parse are dropped without a word, and listening goes on.
  const auto on_line = [&](const std::string& line) {
    if (auto message = parse_message(line)) on_message(std::move(*message));
  };
  const auto listened = claim && *claim ? zr_platform::listen_on_channel(std::move(*claim), stop, on_line)
                                        : zr_platform::listen_on_channel(pipe_name(), stop, on_line);
  if (listened) return;
  if (listened.error().taken) return zr_base::log::warn(log_target, "another app of this user owns the pipe");
  zr_base::log::warn(log_target, "the pipe was not made again", {{"error", listened.error().reason}});
}

}  // namespace

std::string pipe_name() {
  auto user = zr_platform::environment("USERNAME").value_or("");
  // Only ASCII letters and digits stay in the name: `ana.silva 2` gives `anasilva2`.
  std::erase_if(user, [](char c) { return !text::is_ascii_letter(c) && !text::is_ascii_digit(c); });
  return "corvanta-derara-" + user;
}

// `invite abc` gives the token `abc`. A bare `invite ` loses its space to the trim, no longer
// matches the prefix and gives no message.
std::optional<InstanceMessage> parse_message(std::string_view line) {
  if (!text::is_utf8(line)) return std::nullopt;
  line = text::trim(line);
  if (line == show_line) return InstanceMessage{};
  if (line.starts_with(invite_prefix)) return InstanceMessage{std::string(line.substr(invite_prefix.size()))};
  return std::nullopt;
}

std::optional<std::string> invitation_token(const std::vector<std::string>& arguments) {
  // Starts at 1, as the first argument is by convention the program itself. The prefix is compared
  // in lower case, but the argument is parsed as it was written.
  for (std::size_t index = 1; index < arguments.size(); ++index)
    if (text::ascii_lower(arguments[index]).starts_with("vererivuvuvida:"))
      if (auto token = zr_api::auth::invite_token_from_link(arguments[index])) return token;
  return std::nullopt;
}

bool hand_over(const InstanceMessage& message) {
  const auto line = message.invite_token ? std::string(invite_prefix) + *message.invite_token : std::string(show_line);
  return zr_platform::send_to_channel(pipe_name(), line + '\n');
}

// Has three outcomes: handed over, a claimed channel, or neither, when the claim fails for another
// reason or the other start does not answer in time.
FirstStart hand_over_or_claim(const InstanceMessage& message) {
  using namespace std::chrono_literals;
  if (hand_over(message)) return {.handed_over = true};
  auto claimed = zr_platform::claim_channel(pipe_name());
  if (claimed) return {.channel = std::make_shared<zr_platform::ChannelClaim>(std::move(*claimed))};
  if (!claimed.error().taken) return {};
  // Another start took it since: it listens at once, or in a moment if it is only starting too.
  const auto until = std::chrono::steady_clock::now() + zr_platform::channel_patience;
  // Tries again every 10 ms until `channel_patience` has passed, since the pipe's new owner may
  // not be listening yet.
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(10ms);
    if (hand_over(message)) return {.handed_over = true};
  }
  return {};
}

void listen(std::stop_token stop, const std::function<void(InstanceMessage)>& on_message) {
  listen_on(nullptr, std::move(stop), on_message);
}

zr_gui::Subscriptions::Stream events_stream(std::shared_ptr<zr_platform::ChannelClaim> claim,
                                            std::function<void(InstanceMessage)> on_message) {
  // The claim is shared because a `std::function` must be copyable. The message is captured by
  // value, as the posted action may run after this callback has returned.
  return {"instance", [claim, on_message](std::stop_token stop, std::function<void(zr_gui::Action)> post) {
            listen_on(claim, stop, [&](InstanceMessage message) { post([=] { on_message(message); }); });
          }};
}

}  // namespace zr_desktop::instance
