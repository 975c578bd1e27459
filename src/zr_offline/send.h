#pragma once

#include "zr_api/types/drafts.h"
#include "zr_api/types/order_taking.h"
#include "zr_api/types/registration.h"
#include "zr_api/types/sync.h"
#include "zr_base/json.h"
#include "zr_offline/backend.h"
#include "zr_offline/failures.h"

/// Sending at once or, when the server is unavailable, by way of the outbox. They block: call them on a worker.
namespace zr_offline {

/// The result is the server's own for this operation, or `is_queued()` once the outbox has it on disk, or "unsaved"
/// when the outbox could not write it: then, as after a failure, nothing waits to be sent. Should the server refuse a
/// queued order, `draft` comes back as a saved draft. An order that the outbox has already, as an earlier run queued
/// it, goes as by `send_unless_held`. Both write what the store keeps, the order in progress among it, before the order
/// leaves.
Fetched<zr_api::PushResult> send_or_queue(const Backend& backend, const std::string& local_id,
                                          const zr_api::OrderPayload& order, const zr_api::Draft& draft);
Fetched<zr_api::PushResult> send_or_queue(const Backend& backend, const std::string& local_id,
                                          const zr_api::ProposalPayload& registration);

/// Whether the server holds an order under this id; none when it cannot tell.
std::optional<bool> holds_order(const Backend& backend, const std::string& id);

/// Whether the order that the server holds under the kept order's id differs from the kept one in what the user can
/// change and the server's answer carries, as when the kept one was changed after the first was sent. None when it
/// cannot tell.
std::optional<bool> holds_another_version(const Backend& backend, const zr_api::Draft& kept);

/// Whether the server took a correction of the refused order `order_id` already: the order is no longer one to
/// correct. None when it cannot tell.
std::optional<bool> holds_correction(const Backend& backend, const std::string& order_id);

/// For an order that an earlier run of the program may have sent before it ended: when the server already holds its
/// id, nothing goes and the result `is_known()`, since the server would take it for a repeat and keep the first.
/// When the server cannot tell, the order is queued, and the outbox asks again before it goes.
Fetched<zr_api::PushResult> send_unless_held(const Backend& backend, const std::string& local_id,
                                             const zr_api::OrderPayload& order, const zr_api::Draft& draft);

/// An order that waits in the outbox.
struct OutboxOrder {
  /// Of the entry.
  std::string id;
  std::optional<std::string> order_id;
  zr_base::FreeJson payload;
  /// "2025-03-14T09:26:53.000Z"
  std::string created_at;
  /// The order's draft kept beside it, as text.
  std::optional<std::string> draft;
  /// Queued before the server could say whether it holds the order.
  bool may_be_at_server = false;
};

/// The pending "create_order" entries, oldest first; none without a store, and what the store said where it does not
/// read.
zr_base::Result<std::vector<OutboxOrder>> queued_orders(const Backend& backend);

}  // namespace zr_offline
