#include "zr_api/client.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "zr_api/superjson.h"
#include "zr_base/json_stream.h"
#include "zr_base/log.h"
#include "zr_base/record.h"
#include "zr_base/text.h"

namespace zr_api {
namespace {

using namespace zr_base::describing;
using zr_base::Json;

struct ErrorData {
  std::optional<std::string> code;
  std::optional<std::uint32_t> http_status;
  std::optional<std::string> path;
  std::optional<zr_base::FreeJson> zod_error;
};

constexpr auto describe(Tag<ErrorData>) {
  using R = ErrorData;
  return record("ErrorData", optional("code", &R::code), optional("httpStatus", &R::http_status),
                optional("path", &R::path), optional("zodError", &R::zod_error));
}

struct ErrorShape {
  std::string message;
  std::optional<ErrorData> data;
};

constexpr auto describe(Tag<ErrorShape>) {
  return record("ErrorShape", required("message", &ErrorShape::message), optional("data", &ErrorShape::data));
}

Answer<Json> parse_result(Json entry, const std::string& procedure) {
  const auto not_trpc = [&](std::string_view reason) {
    return failed(procedure, ApiError::not_trpc(fmt::format("{}: {}", procedure, reason)));
  };
  if (!entry.is_object()) return not_trpc("not an object");
  if (entry["result"].contains("data")) {
    auto value = superjson::decode(std::move(entry["result"]["data"]));
    return value ? Answer<Json>(tl::in_place, std::move(*value)) : Answer<Json>(not_trpc(value.error()));
  }
  if (!entry.contains("error")) return not_trpc("neither result nor error");
  const auto shape = superjson::decode(std::move(entry["error"])).and_then(zr_base::from_json<ErrorShape>);
  if (!shape) return not_trpc("an error tRPC did not shape");
  const ErrorData data = shape->data.value_or(ErrorData{});
  return failed(procedure, ApiError::trpc(data.path.value_or(procedure), data.code.value_or(""), shape->message,
                                          static_cast<int>(data.http_status.value_or(0))));
}

/// What a gateway or a proxy answers while the server is down, in a body of its own.
bool is_gateway_status(int status) { return status >= 502 && status <= 504; }

bool is_trpc_answer(const Answer<Json>& answer) { return answer || answer.error().kind == ApiError::Kind::Trpc; }

}  // namespace

tl::unexpected<ApiError> failed(std::string_view call, ApiError error) {
  error.call = call;
  return zr_base::fail(std::move(error));
}

Answer<ApiClient> ApiClient::create(const Url& base, TransportSettings settings) {
  if (!base.carries_paths()) return zr_base::fail(ApiError::bad_address(base.text()));
  auto transport = Transport::create(std::move(settings));
  if (!transport) return zr_base::fail(ApiError::unreachable(transport.error(), false));
  return ApiClient(base, std::move(*transport));
}

ApiClient ApiClient::with_token(std::string token) const {
  ApiClient copy = *this;
  copy.token_ = std::move(token);
  return copy;
}

ApiClient ApiClient::without_token() const { return {base_, transport_}; }

ApiClient ApiClient::until(std::stop_token stop) const {
  ApiClient copy = *this;
  copy.stop_ = std::move(stop);
  return copy;
}

HttpRequest ApiClient::authorize(HttpRequest request) const {
  request.bearer_token = token_;
  return request;
}

Answer<HttpResponse> ApiClient::fetch(std::string_view call, HttpRequest request, ReadBody read_body) const {
  request.read_body = read_body;
  auto response = send(request);
  if (!response) return failed(call, ApiError::unreachable(response.error()));
  if (!response->ok()) return failed(call, ApiError::with_status(response->status));
  transport_->note_answered();
  return std::move(*response);
}

HttpRequest ApiClient::batch_request(CallKind kind, const std::vector<Call>& calls,
                                     std::uint64_t most_body_bytes) const {
  std::vector<std::string> procedures;
  Json inputs;
  for (const auto& [procedure, input] : calls) {
    inputs[std::to_string(procedures.size())] = *input;
    procedures.push_back(procedure);
  }
  const std::string paths = zr_base::text::join(procedures, ",");
  const Url url = endpoint({"api", "trpc", paths}).with_query("batch", "1");
  HttpRequest request = kind == CallKind::Query
                            ? HttpRequest{url.with_query("input", zr_base::json_text(inputs)).text()}
                            : HttpRequest{url.text(), zr_base::json_text(inputs)};
  request.most_body_bytes = most_body_bytes;
  // Only a pull's answer may be longer than any other, and over a slow line it takes longer than any bound of the
  // whole request: a first pull would fail every time. It is bounded by how long it leaves the client waiting instead.
  if (most_body_bytes > most_answer_bytes) request.time_limit = TimeLimit::EachWait;
  return authorize(request);
}

namespace {

std::vector<std::string> procedures_of(const std::vector<Call>& calls) {
  std::vector<std::string> procedures;
  for (const auto& call : calls) procedures.push_back(call.procedure);
  return procedures;
}

/// Of a body that gave no value. A failure's status says what it is, whatever became of its body.
ApiError unread(int status, const zr_base::JsonFault& fault) {
  if (status >= 300) return ApiError::with_status(status);
  switch (fault.kind) {
    case zr_base::JsonFault::Kind::Refused: return ApiError::refused(status, fault.text);
    case zr_base::JsonFault::Kind::Crowded: return ApiError::crowded(status, fault.text);
    case zr_base::JsonFault::Kind::Broken: break;
  }
  return status >= 200 ? ApiError::not_whole(status) : ApiError::with_status(status);
}

Answer<std::vector<Answer<Json>>> answers_of(const zr_base::Result<HttpResponse, TransportError>& response,
                                             zr_base::Result<Json, zr_base::JsonFault> body,
                                             const std::vector<std::string>& procedures,
                                             std::chrono::steady_clock::time_point start) {
  // A body read as it came, refused by a bound, ended its request before the answer did.
  if (!body && body.error().kind == zr_base::JsonFault::Kind::Refused)
    return failed(procedures.front(),
                  unread(response ? response->status : std::max(response.error().status, 200), body.error()));
  if (!response) return failed(procedures.front(), ApiError::unreachable(response.error()));
  // A procedure's error comes with a status of its own, so the body is read whatever the status is.
  if (!body) return failed(procedures.front(), unread(response->status, body.error()));

  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  zr_base::log::debug(
      "zr_api::client", "trpc",
      {{"paths", zr_base::text::join(procedures, ",")}, {"status", response->status}, {"elapsed_ms", elapsed.count()}});
  auto answers = split_answers(std::move(*body), procedures);
  if (is_gateway_status(response->status) && std::ranges::none_of(answers, is_trpc_answer))
    return failed(procedures.front(), ApiError::with_status(response->status));
  return answers;
}

}  // namespace

Answer<std::vector<Answer<Json>>> ApiClient::call(CallKind kind, const std::vector<Call>& calls,
                                                  std::uint64_t most_body_bytes) const {
  if (calls.empty()) return {};
  const auto start = std::chrono::steady_clock::now();
  const auto response = send(batch_request(kind, calls, most_body_bytes));
  auto body = response ? zr_base::parse_answer_json(response->body) : zr_base::Result<Json, zr_base::JsonFault>(Json());
  auto answers = answers_of(response, std::move(body), procedures_of(calls), start);
  if (answers) transport_->note_answered();
  return answers;
}

/// What a streamed answer keeps besides what it hands over: room for the removed ids of a large table. What the tree
/// of them takes is claimed from what all answers share, as the tree of an answer held whole is: a pull runs up to
/// four requests at once, beside the screens' own.
constexpr std::uint64_t most_kept_bytes = std::uint64_t{64} << 20;

Answer<std::vector<Answer<Json>>> ApiClient::call_streamed(CallKind kind, const std::vector<Call>& calls,
                                                           std::uint64_t most_body_bytes,
                                                           zr_base::JsonTaker& taker) const {
  if (calls.empty()) return {};
  const auto start = std::chrono::steady_clock::now();
  zr_base::Result<Json, zr_base::JsonFault> body = Json();
  const auto response = transport_->send_streamed(
      batch_request(kind, calls, most_body_bytes),
      [&](BodyPieces& pieces) {
        body = zr_base::parse_json_pieces(
            [&] { return pieces.next(); }, taker,
            {.most_taken_bytes = most_answer_bytes, .most_kept_bytes = most_kept_bytes, .shares_memory = true});
      },
      stop_);
  auto answers = answers_of(response, std::move(body), procedures_of(calls), start);
  if (answers) transport_->note_answered();
  return answers;
}

std::vector<Answer<Json>> split_answers(Json body, const std::vector<std::string>& procedures) {
  std::vector<Answer<Json>> answers;
  for (const auto& procedure : procedures) {
    if (body.is_array() && body.size() != procedures.size())
      answers.push_back(failed(
          procedure, ApiError::not_trpc(fmt::format("{} answers for {} calls", body.size(), procedures.size()))));
    else
      answers.push_back(parse_result(body.is_array() ? std::move(body[answers.size()]) : Json(body), procedure));
  }
  return answers;
}

}  // namespace zr_api
