#pragma once

#include "zr_api/error.h"
#include "zr_api/transport.h"
#include "zr_api/url.h"
#include "zr_base/json.h"

namespace zr_base {
class JsonTaker;
}

namespace zr_api {

enum class CallKind { Query, Mutation };

struct Call {
  std::string procedure;
  /// In its superjson envelope.
  zr_base::FreeJson input;
};

inline constexpr std::string_view user_agent = "VererivuVuvidaDesktop/0.135.1";

/// The back office as one user sees it. Copies share their connections; every request blocks, so make it on a worker.
/// The typed operations are in procedures.h, auth.h, files.h, email.h and releases.h.
class ApiClient {
 public:
  static Answer<ApiClient> create(const Url& base, TransportSettings settings = {std::string(user_agent)});

  ApiClient with_token(std::string token) const;
  ApiClient without_token() const;
  /// A copy whose requests are abandoned when a stop is requested.
  ApiClient until(std::stop_token stop) const;

  const std::shared_ptr<Transport>& transport() const { return transport_; }
  Url endpoint(const std::vector<std::string>& segments) const { return base_.with_segments(segments); }
  HttpRequest authorize(HttpRequest request) const;
  zr_base::Result<HttpResponse, TransportError> send(const HttpRequest& request) const {
    return transport_->send(request, stop_);
  }
  /// Only an answer of status 2xx is one. A failure is named after `call`.
  Answer<HttpResponse> fetch(std::string_view call, HttpRequest request,
                             ReadBody read_body = ReadBody::OnSuccess) const;

  /// One request for all the calls; one result for each, in their order.
  /// An answer longer than `most_body_bytes` fails the batch.
  Answer<std::vector<Answer<zr_base::Json>>> call(CallKind kind, const std::vector<Call>& calls,
                                                  std::uint64_t most_body_bytes = most_answer_bytes) const;
  /// As `call`, reading the answer as it arrives: what `taker` takes is handed to it, and not kept in the results.
  Answer<std::vector<Answer<zr_base::Json>>> call_streamed(CallKind kind, const std::vector<Call>& calls,
                                                           std::uint64_t most_body_bytes,
                                                           zr_base::JsonTaker& taker) const;

 private:
  HttpRequest batch_request(CallKind kind, const std::vector<Call>& calls, std::uint64_t most_body_bytes) const;

  ApiClient(Url base, std::shared_ptr<Transport> transport)
      : base_(std::move(base)), transport_(std::move(transport)) {}

  Url base_;
  std::shared_ptr<Transport> transport_;
  std::optional<std::string> token_;
  std::stop_token stop_;
};

/// The results of a batch, from its answer's body.
std::vector<Answer<zr_base::Json>> split_answers(zr_base::Json body, const std::vector<std::string>& procedures);

/// The failure, named after the call it came from.
tl::unexpected<ApiError> failed(std::string_view call, ApiError error);

}  // namespace zr_api
