/*
 * Picks a proxy from the user's Windows settings for one scheme and host, and gives nothing when
 * the environment already names a proxy.
 */
#include "zr_platform/proxy.h"

#include "zr_platform/environment.h"
#include "zr_platform/windows/win32.h"

#include <winhttp.h>

namespace zr_platform {
namespace {

std::string take_text(wchar_t* text) {
  const std::unique_ptr<wchar_t, Releaser<GlobalFree>> held(text);
  return narrow(text ? text : L"").value_or("");
}

}  // namespace

std::optional<std::string> system_proxy(std::string_view scheme, std::string_view host) {
  if (environment(std::string(scheme) + "_proxy") || environment("all_proxy")) return std::nullopt;
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG settings{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&settings)) return std::nullopt;
  // The strings are the caller's to free; take_text frees the other two and turns a null into
  // empty text.
  GlobalFree(settings.lpszAutoConfigUrl);
  return choose_proxy({take_text(settings.lpszProxy), take_text(settings.lpszProxyBypass)}, scheme, host);
}

}  // namespace zr_platform
