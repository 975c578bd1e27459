/*
 * Opens a notice's link in the browser once it parses as an http or https address, after
 * normalizing the host's case and escaping the text.
 */
#include "zr_desktop/browser.h"

#include "zr_api/url.h"
#include "zr_base/log.h"
#include "zr_base/text.h"
#include "zr_desktop/outside.h"

namespace zr_desktop::browser {
namespace {

constexpr auto log_target = "zr_desktop::browser";

/// Nothing in it can end the argument that it is handed over in.
std::string escaped(std::string_view address) {
  // A space becomes `%20` and a quote `%22`; a `%` passes unchanged, so existing escapes are not
  // escaped twice.
  std::string safe;
  for (const unsigned char c : address)
    c <= ' ' || c >= 0x7f || c == '"' ? safe += fmt::format("%{:02X}", c) : safe += c;
  return safe;
}

/// A name and a password before the host keep their case.
std::string with_lower_case_host(zr_api::Url url) {
  const auto host = url.origin.find_last_of("/@");
  url.origin.replace(host, url.origin.npos, zr_base::text::ascii_lower(url.origin.substr(host)));
  return url.text();
}

}  // namespace

void open_link(std::string_view link) {
  const auto url = zr_api::Url::parse(link);
  if (!url) return zr_base::log::warn(log_target, "a notice's link is not an address", {{"link", link}});
  if (!url->origin.starts_with("http://") && !url->origin.starts_with("https://"))
    return zr_base::log::warn(log_target, "a notice's link is not a web address", {{"link", link}});
  const auto whole = zr_base::text::trim(link);
  // The fragment is taken from the link itself. Without a `#`, `min` turns `npos` into the length,
  // and `substr` yields nothing instead of throwing.
  const std::string address = with_lower_case_host(*url).append(whole.substr(std::min(whole.find('#'), whole.size())));
  if (const auto opened = outside().launch_browser(escaped(address)); !opened)
    zr_base::log::warn(log_target, "the browser did not open", {{"error", opened.error()}});
}

}  // namespace zr_desktop::browser
