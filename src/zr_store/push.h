#pragma once

#include "zr_api/client.h"
#include "zr_store/store.h"

namespace zr_store::push {

/// The code of an order given back as a draft, under its own id and marked, because the server failed to say whether
/// it holds it: it may.
inline constexpr std::string_view not_looked_up = "not_looked_up";

struct RefusedOperation {
  std::string local_id;
  std::string operation;
  std::optional<std::string> order_id;
  std::optional<std::string> reason_code;
  std::optional<std::string> reason;
};

/// Of orders and registrations; draft operations are in none of these.
struct PushSummary {
  std::vector<RefusedOperation> refused;
  std::uint64_t pushed = 0;
  std::uint64_t sent = 0;
  /// Not sent, as the server holds an order under the same id that an earlier run sent: the change comes back as a
  /// draft of its own.
  std::uint64_t held = 0;
  /// Why not every verdict could be written down. The summary has those that were; the rest are sent again.
  std::optional<StoreError> interrupted;
};

/// Sends the oldest pending entries in one request and marks those that the server answers. When that request fails
/// for a reason other than the server being away or the sign-in refused, each entry goes on its own, and one that
/// fails alone is marked failed and reported as refused with the code "server_error", unless every entry of a batch
/// of several fails alone: then none is marked. An order that an earlier run may have sent goes only once the server
/// says that it does not hold it; one that the server fails to look up in three passes is given back as a
/// draft under its own id, marked so that its confirm asks first, and reported with the code `not_looked_up`.
Stored<PushSummary> push_outbox(const zr_api::ApiClient& api, const Store& store);

}  // namespace zr_store::push
