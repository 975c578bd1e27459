#include "support/backoffice_process.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include <curl/curl.h>
#include <fmt/format.h>

#include "support/files.h"
#include "zr_base/path.h"
#include "zr_platform/process.h"

namespace zr_test {
namespace {

constexpr long control_timeout_seconds = 60;

std::string start_backoffice() {
  const auto server = zr_base::to_utf8(source_dir() / "tools" / "backoffice" / "server.mjs");
  // Static, so that the child outlives this call. Port 0 lets the system pick a free port, which
  // is why the address must be read back.
  static auto child = zr_platform::Child::start({"node", {server, "--port", "0", "--exit-with-stdin"}});
  if (!child) throw std::runtime_error("the stand-in back office did not start: " + child.error());
  auto address = child->read_line();
  if (!address) throw std::runtime_error("the stand-in back office ended without an address");
  return *address;
}

// Curl takes a return other than the bytes it handed over as a write error and ends the transfer.
std::size_t append_to(char* bytes, std::size_t, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(bytes, count);
  return count;
}

}  // namespace

const std::string& backoffice_address() {
  const char* given = std::getenv("BACKOFFICE_URL");
  // An empty variable counts as unset.
  static const std::string address = given && *given ? given : start_backoffice();
  return address;
}

zr_base::Result<std::string> post_control(const std::string& address, std::string_view name, std::string_view input) {
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  std::string body;
  curl_easy_setopt(curl.get(), CURLOPT_URL, fmt::format("{}/control/{}", address, name).c_str());
  // Keeps proxy settings in the environment from catching these requests.
  curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, control_timeout_seconds);
  // The view need not end in a null, so its length is given; curl does not copy the bytes.
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(input.size()));
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, input.data());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append_to);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
  if (const CURLcode error = curl_easy_perform(curl.get())) return zr_base::fail(curl_easy_strerror(error));

  long status = 0;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) return zr_base::fail(fmt::format("HTTP {} {}", status, body));
  return body;
}

}  // namespace zr_test
