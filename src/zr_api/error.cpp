/*
 * Builds each kind of ApiError from what went wrong: the transport, the HTTP status, the body or a
 * tRPC error. Each factory pairs a readable text with a class that callers can act on, and the
 * class follows the status or code, not the text. The name of the call is not set here; failed()
 * adds it afterwards.
 */
#include "zr_api/error.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_base/json.h"

namespace zr_api {
namespace {

// Ties a code as the server writes it to its enumerator and to the name shown in texts.
struct KnownCode {
  std::string_view wire;
  TrpcCode code;
  std::string_view name;
};

// Two wire codes may share one enumerator: PARSE_ERROR is treated and shown as BadRequest. Codes
// not listed become Other.
constexpr KnownCode known_codes[] = {
    {"BAD_REQUEST", TrpcCode::BadRequest, "BadRequest"},
    {"PARSE_ERROR", TrpcCode::BadRequest, "BadRequest"},
    {"UNAUTHORIZED", TrpcCode::Unauthorized, "Unauthorized"},
    {"FORBIDDEN", TrpcCode::Forbidden, "Forbidden"},
    {"NOT_FOUND", TrpcCode::NotFound, "NotFound"},
    {"CONFLICT", TrpcCode::Conflict, "Conflict"},
    {"PRECONDITION_FAILED", TrpcCode::PreconditionFailed, "PreconditionFailed"},
    {"TOO_MANY_REQUESTS", TrpcCode::TooManyRequests, "TooManyRequests"},
    {"INTERNAL_SERVER_ERROR", TrpcCode::InternalServerError, "InternalServerError"},
};

}  // namespace

ApiError ApiError::unreachable(std::string_view reason, bool passing) {
  return {Kind::Unreachable, fmt::format("the server could not be reached: {}", reason),
          passing ? ApiErrorClass::Unavailable : ApiErrorClass::Other};
}

// The order of the checks matters: a failure status outranks an unread body, an oversized answer
// is not treated as passing, and status 0 means that no answer began.
ApiError ApiError::unreachable(const TransportError& error) {
  // A failure's status says what it is, whatever became of its body: a 401 still ends the session.
  if ((error.too_large || error.crowded) && error.status >= 300) return with_status(error.status);
  if (error.too_large) return {Kind::Unreachable, error.text, ApiErrorClass::Unreadable, error.status};
  if (error.status == 0) return unreachable(error.text, error.passing);
  // The status goes into the text only; the error's status field keeps its default.
  ApiError broken{Kind::Unreachable, fmt::format("the answer of HTTP {} broke off: {}", error.status, error.text),
                  error.passing ? ApiErrorClass::Unavailable : ApiErrorClass::Other};
  broken.unread = error.crowded;
  return broken;
}

// Classed as Unavailable, whereas an answer refused by a bound is Unreadable.
ApiError ApiError::not_whole(int status) {
  return {Kind::Status, fmt::format("the answer of HTTP {} is not whole JSON", status), ApiErrorClass::Unavailable,
          status};
}

ApiError ApiError::refused(int status, std::string_view reason) {
  return {Kind::Status, fmt::format("the answer of HTTP {} was refused: {}", status, reason), ApiErrorClass::Unreadable,
          status};
}

ApiError ApiError::crowded(int status, std::string_view reason) {
  ApiError error{Kind::Status,
                 fmt::format("the answer of HTTP {} found no room beside the others being read: {}", status, reason),
                 ApiErrorClass::Unavailable, status};
  // Marks an answer that lacked room rather than one that was itself at fault, as unreachable()
  // does for a crowded transport.
  error.unread = true;
  return error;
}

// 401 and 502 to 504 have classes of their own; a 500 is Other.
ApiError ApiError::with_status(int status) {
  const auto error_class = status == 401                    ? ApiErrorClass::Unauthorized
                           : status >= 502 && status <= 504 ? ApiErrorClass::Unavailable
                                                            : ApiErrorClass::Other;
  return {Kind::Status, fmt::format("the server answered HTTP {}", status), error_class, status};
}

// The class comes from the wire code, not from the HTTP status, so a 401 with an unlisted code is
// Other. An unlisted code stays visible in the text, quoted: TIMEOUT shows as Other("TIMEOUT").
ApiError ApiError::trpc(std::string_view path, std::string_view wire_code, std::string_view message, int status) {
  const auto known = std::ranges::find(known_codes, wire_code, &KnownCode::wire);
  const bool is_known = known != std::end(known_codes);
  const TrpcCode code = is_known ? known->code : TrpcCode::Other;
  const std::string name =
      is_known ? std::string(known->name) : fmt::format("Other({})", zr_base::json_text(wire_code));
  return {Kind::Trpc, fmt::format("{}: {} ({})", path, name, message),
          code == TrpcCode::Unauthorized ? ApiErrorClass::Unauthorized : ApiErrorClass::Other, status, code};
}

ApiError ApiError::not_trpc(std::string_view reason) {
  return {Kind::NotTrpc, fmt::format("the answer is not tRPC's: {}", reason)};
}
ApiError ApiError::bad_address(std::string_view address) {
  return {Kind::BadAddress, fmt::format("{} cannot be the server's address", address)};
}

ApiError ApiError::decode(std::string_view procedure, std::string_view reason) {
  return {Kind::Decode, fmt::format("the answer to {} does not fit its type: {}", procedure, reason)};
}

}  // namespace zr_api
