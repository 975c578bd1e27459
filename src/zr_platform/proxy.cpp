/*
 * Picks the proxy for one request from settings in Windows' manual format. The bypass list is
 * asked first, and a match there ends the choice with none. Otherwise an entry for the request's
 * scheme wins over a bare one, wherever it stands in the list.
 */
#include "zr_platform/proxy.h"

#include <algorithm>

#include "zr_base/text.h"

namespace zr_platform {
namespace {

namespace text = zr_base::text;

std::vector<std::string> entries(std::string_view list) {
  const auto spaced = text::replace_all(list, ";", " ");
  const auto words = text::words(spaced);
  return {words.begin(), words.end()};
}

/// A star stands for any run of characters.
bool matches(std::string_view pattern, std::string_view host) {
  const auto star = pattern.find('*');
  if (star == pattern.npos) return pattern == host;
  if (!host.starts_with(pattern.substr(0, star))) return false;
  for (auto skipped = star; skipped <= host.size(); ++skipped)
    if (matches(pattern.substr(star + 1), host.substr(skipped))) return true;
  return false;
}

bool bypasses(std::string_view list, std::string_view host) {
  if (host == "localhost" || host == "127.0.0.1" || host == "[::1]") return true;
  return std::ranges::any_of(entries(text::ascii_lower(list)), [&](const std::string& pattern) {
    return pattern == "<local>" ? !text::contains(host, ".") : matches(pattern, host);
  });
}

}  // namespace

std::optional<std::string> choose_proxy(const ProxySettings& settings, std::string_view scheme, std::string_view host) {
  if (bypasses(settings.bypass, text::ascii_lower(host))) return std::nullopt;
  std::optional<std::string> for_any_scheme;
  for (const auto& entry : entries(settings.servers)) {
    const auto equals = entry.find('=');
    if (equals == entry.npos && !for_any_scheme) for_any_scheme = entry;
    // With "one:80;https=other:443", https gets "other:443" and http falls back to "one:80".
    if (equals != entry.npos && text::ascii_lower(entry.substr(0, equals)) == scheme) return entry.substr(equals + 1);
  }
  return for_any_scheme;
}

}  // namespace zr_platform
