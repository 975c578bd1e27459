#pragma once

#include <string>

#include "zr_api/transport.h"
#include "zr_base/result.h"

namespace zr_api {

/// All that a caller acts on: sign out, go on offline, or show an error. `Unreadable` is an answer that came but was
/// not read, being longer, deeper or larger than any that the program reads: acted on as `Other`, and said as such.
enum class ApiErrorClass { Unauthorized, Unavailable, Other, Unreadable };

enum class TrpcCode {
  BadRequest,
  Unauthorized,
  Forbidden,
  NotFound,
  Conflict,
  PreconditionFailed,
  TooManyRequests,
  InternalServerError,
  Other
};

struct ApiError {
  enum class Kind { Unreachable, Status, Trpc, NotTrpc, BadAddress, Decode };

  /// `passing` when it was the connection or a time-out, and so may work later.
  static ApiError unreachable(std::string_view reason, bool passing);
  /// Of a transport failure, which says whether the answer had begun.
  static ApiError unreachable(const TransportError& error);
  /// A 2xx whose body is not JSON: cut short, or not the server's own. The server may have acted on the request.
  static ApiError not_whole(int status);
  /// An answer that `reason`, one of the bounds of what is read, refused as it was read.
  static ApiError refused(int status, std::string_view reason);
  /// An answer not read while the others being read held the memory that answers share: it may read later.
  static ApiError crowded(int status, std::string_view reason);
  static ApiError with_status(int status);
  static ApiError trpc(std::string_view path, std::string_view code, std::string_view message, int status);
  static ApiError not_trpc(std::string_view reason);
  static ApiError bad_address(std::string_view address);
  static ApiError decode(std::string_view procedure, std::string_view reason);

  Kind kind;
  std::string text;
  ApiErrorClass error_class = ApiErrorClass::Other;
  /// Of a `Status` error, or as a `Trpc` error names it; else 0.
  int status = 0;
  TrpcCode code = TrpcCode::Other;
  /// The procedure, or the pattern of the endpoint's path, that failed: what logs and reports name.
  std::string call;
  /// The answer came but was not read, for want of the memory that the answers being read share. It is acted on by its
  /// class, as one that broke off, since it may be read later and the server may have acted; but it is told as one
  /// that could not be read, since the server did answer.
  bool unread = false;
};

template <class T = void>
using Answer = zr_base::Result<T, ApiError>;

}  // namespace zr_api
