/*
 * Splits an absolute address into origin, path and query, and builds longer addresses from those
 * parts. `parse` keeps the path and query as they came; `with_segments` and `with_query` return
 * changed copies and encode only what they add, so `text` merely joins the parts.
 */
#include "zr_api/url.h"

#include <algorithm>

#include <fmt/format.h>

#include "zr_base/text.h"

namespace zr_api {
namespace {

namespace texts = zr_base::text;

bool is_plain(char c, std::string_view signs) {
  return texts::is_ascii_letter(c) || texts::is_ascii_digit(c) || signs.find(c) != signs.npos;
}

std::string encoded(std::string_view text, std::string_view plain_signs) {
  std::string out;
  // Goes byte by byte, so "é" in UTF-8 becomes "%C3%A9"; the cast keeps bytes above 127 from
  // printing as negative numbers.
  for (const char c : text)
    is_plain(c, plain_signs) ? out += c : out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
  return out;
}

// A real "+" is already "%2B" when blanks turn into "+": "a b+c" gives "a+b%2Bc".
std::string form_encoded(std::string_view text) { return texts::replace_all(encoded(text, "*-._ "), " ", "+"); }

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  text = texts::trim(text.substr(0, text.find('#')));
  const auto scheme = text.substr(0, text.find(':'));
  const bool has_scheme = !scheme.empty() && scheme.size() < text.size() && texts::is_ascii_letter(scheme.front()) &&
                          std::ranges::all_of(scheme, [](char c) { return is_plain(c, "+-."); });
  if (!has_scheme) return std::nullopt;

  Url url{texts::ascii_lower(scheme) + ":"};
  auto rest = text.substr(scheme.size() + 1);
  if (rest.starts_with("//")) {
    const auto host = rest.substr(0, rest.find_first_of("/?", 2));
    const bool lacks_host = host.size() == 2 && url.origin != "file:";
    if (lacks_host || host.ends_with(':') || texts::words(host).size() > 1) return std::nullopt;
    url.origin += host;
    rest.remove_prefix(host.size());
  }
  url.path = rest.substr(0, rest.find('?'));
  // Without a "?", the clamp yields an empty query where `substr` would throw.
  url.query = rest.substr(std::min(url.path.size() + 1, rest.size()));
  return url;
}

Url Url::with_segments(const std::vector<std::string>& segments) const {
  Url url = *this;
  // Keeps "/api/" plus "x" from becoming "/api//x".
  if (url.path.ends_with('/')) url.path.pop_back();
  for (const auto& segment : segments)
    if (segment != "." && segment != "..") url.path += "/" + encoded(segment, "!$&'()*+,-.:;=@[]^_|~");
  return url;
}

Url Url::with_query(std::string_view name, std::string_view value) const {
  return {origin, path, query + (query.empty() ? "" : "&") + form_encoded(name) + "=" + form_encoded(value)};
}

std::string Url::text() const { return origin + path + (query.empty() ? "" : "?") + query; }

}  // namespace zr_api
