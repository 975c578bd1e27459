#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zr_platform {

/// The proxy ("host:port") that the system's settings name for a request. None when they name none, or when the
/// environment names one: libcurl reads that by itself.
std::optional<std::string> system_proxy(std::string_view scheme, std::string_view host);

/// Windows' manual proxy settings, as the user typed them.
struct ProxySettings {
  /// "proxy:8080" or "http=one:80;https=other:443"
  std::string servers;
  /// "*.example.com;10.*;<local>"
  std::string bypass;
};

std::optional<std::string> choose_proxy(const ProxySettings& settings, std::string_view scheme, std::string_view host);

}  // namespace zr_platform
