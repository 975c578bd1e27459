/*
 * Asks the server for the monitoring settings, the newest release and a release's file. Each goes
 * through `fetch` without `authorize`. Answers that cannot be decoded become errors through
 * `failed`, whereas monitoring settings that are well-formed JSON but unusable count as switched
 * off.
 */
#include "zr_api/releases.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "zr_base/record.h"

namespace zr_api {

Answer<MonitoringConfig> get_monitoring(const ApiClient& api) {
  constexpr auto call = "/api/monitoring";
  const auto response =
      ZR_TRY(api.fetch(call, {api.endpoint({"api", "monitoring"}).with_query("client", "desktop").text()}));
  auto answer = zr_base::parse_answer_json(response.body);
  // An answer refused by the reader's bounds keeps its status and is told apart from malformed
  // JSON.
  if (!answer && answer.error().kind == zr_base::JsonFault::Kind::Refused)
    return failed(call, ApiError::refused(response.status, answer.error().text));
  if (!answer) return failed(call, ApiError::decode(call, answer.error().text));
  return read_monitoring_config(std::move(*answer));
}

MonitoringConfig read_monitoring_config(zr_base::Json answer) {
  // The object test must come first, since looking up a key in a list or a text throws.
  if (!answer.is_object() || answer["enabled"] != true || !answer["dsn"].is_string()) return {};
  MonitoringConfig config{true, answer["dsn"].get<std::string>()};
  if (!config.dsn->starts_with("http")) return {};
  if (answer["environment"].is_string()) config.environment = answer["environment"];
  if (answer["tracesSampleRate"].is_number())
    config.traces_sample_rate = std::clamp(answer["tracesSampleRate"].get<double>(), 0.0, 1.0);
  return config;
}

Answer<std::optional<Release>> releases::latest(const ApiClient& api) {
  constexpr auto call = "/api/desktop/update";
  const auto response = api.fetch(call, {api.endpoint({"api", "desktop", "update"}).text()});
  // A 404 means no release, so it must be caught before `ZR_TRY` returns it as an error.
  if (!response && response.error().status == 404) return std::nullopt;
  auto release = zr_base::from_json_text<Release>(ZR_TRY(response).body);
  if (!release) return failed(call, ApiError::decode(call, release.error()));
  return std::move(*release);
}

Answer<std::string> releases::download(const ApiClient& api, const std::string& file) {
  return ZR_TRY(
             api.fetch("/api/desktop/download/:file", {.url = api.endpoint({"api", "desktop", "download", file}).text(),
                                                       .most_body_bytes = most_download_bytes}))
      .body;
}

}  // namespace zr_api
