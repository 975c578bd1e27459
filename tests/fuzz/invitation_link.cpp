// A link from the command line or pasted into the invitation screen. Any token found must be one that reads as itself
// and from a link of its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "zr_api/auth.h"
#include "zr_base/text.h"
#include "zr_desktop/instance.h"

namespace {

void check(const std::optional<std::string>& token) {
  if (!token) return;
  const auto is_allowed = [](char c) {
    return zr_base::text::is_ascii_letter(c) || zr_base::text::is_ascii_digit(c) || c == '-' || c == '_';
  };
  const bool is_token = token->size() >= 20 && token->size() <= 100 && std::ranges::all_of(*token, is_allowed);
  if (!is_token || zr_api::auth::invite_token_from_link(*token) != token ||
      zr_api::auth::invite_token_from_link("vererivuvuvida://invite/" + *token) != token)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  check(zr_api::auth::invite_token_from_link(input));

  // Apart at each NUL, as the program's arguments.
  std::vector<std::string> arguments{"corvanta-derara"};
  for (auto end = input.find('\0'); !input.empty(); end = input.find('\0')) {
    arguments.emplace_back(input.substr(0, end));
    input.remove_prefix(std::min(input.size(), end == input.npos ? end : end + 1));
  }
  check(zr_desktop::instance::invitation_token(arguments));
  return 0;
}
