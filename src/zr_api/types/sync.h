#pragma once

#include <vector>

#include "zr_api/types/common.h"

namespace zr_api {

enum class OutboxOperation { CreateOrder, CreateCustomer, SaveOrderDraft, DeleteOrderDraft };
constexpr auto describe(Tag<OutboxOperation>) {
  return enumeration("create_order", "create_customer", "save_order_draft", "delete_order_draft");
}

/// Resent under the same local id, so that the back office can tell a repeat from a second order.
struct PushOperation {
  std::string local_id;
  std::string operation;
  zr_base::FreeJson payload;
  std::string created_at;
};

constexpr auto describe(Tag<PushOperation>) {
  using R = PushOperation;
  return record("PushOperation", required("localId", &R::local_id), required("operation", &R::operation),
                required("payload", &R::payload), required("createdAt", &R::created_at));
}

/// Any status but "rejected" means that the server took it. The client's own "queued" means that it waits in the
/// outbox.
struct PushResult {
  std::string local_id;
  std::string status;
  std::optional<std::string> reason;
  std::optional<std::string> reason_code;

  bool operator==(const PushResult&) const = default;
  bool is_rejected() const { return status == "rejected"; }
  bool is_queued() const { return status == "queued"; }
  /// Made here too: nothing was sent, as the server already holds an order under this id.
  bool is_known() const { return status == "known"; }
  /// Made here too: nothing went, and this computer could not keep it for later. `reason_code` is "disk_full" when the
  /// disk had no room, and `reason` the store's own words.
  bool is_unsaved() const { return status == "unsaved"; }
};

constexpr auto describe(Tag<PushResult>) {
  using R = PushResult;
  return record("PushResult", required("localId", &R::local_id), required("status", &R::status),
                defaulted("reason", &R::reason), defaulted("reasonCode", &R::reason_code));
}

struct PushAnswer {
  std::vector<PushResult> results;
};

constexpr auto describe(Tag<PushAnswer>) { return record("PushAnswer", required("results", &PushAnswer::results)); }

struct PullRequest {
  std::vector<std::string> resources;
  std::optional<std::string> since;
};

constexpr auto describe(Tag<PullRequest>) {
  return record("PullRequest", required("resources", &PullRequest::resources),
                defaulted("since", &PullRequest::since).omit_none());
}

struct PullDelta {
  std::string resource;
  std::string cursor;
  std::vector<zr_base::FreeJson> records;
  std::vector<std::string> deleted;
  std::string scope;
};

constexpr auto describe(Tag<PullDelta>) {
  using R = PullDelta;
  return record("PullDelta", required("resource", &R::resource), required("cursor", &R::cursor),
                required("records", &R::records), defaulted("deleted", &R::deleted), required("scope", &R::scope));
}

struct PullAnswer {
  std::vector<PullDelta> deltas;
  std::string server_time;
};

constexpr auto describe(Tag<PullAnswer>) {
  return record("PullAnswer", required("deltas", &PullAnswer::deltas),
                required("serverTime", &PullAnswer::server_time));
}

}  // namespace zr_api
