#pragma once

#include <span>

#include "zr_api/client.h"
#include "zr_api/types/sync.h"
#include "zr_store/store.h"

namespace zr_store::pull {

struct PullReport {
  std::string resource;
  std::optional<StoreError> error;
  std::uint64_t received = 0;
  /// At least 1 when the table was emptied.
  std::uint64_t removed = 0;

  bool ok() const { return !error; }
  bool unauthorized() const { return error && error->error_class == zr_api::ApiErrorClass::Unauthorized; }
  bool unavailable() const { return error && error->is_unavailable(); }
  bool unreadable() const { return error && error->is_unreadable(); }
};

struct PullSummary {
  /// In the order of the resources.
  std::vector<PullReport> reports;
  std::optional<std::string> server_time;
};

/// The answer's first delta of that resource.
std::optional<zr_api::PullDelta> take_delta(zr_api::PullAnswer answer, std::string_view resource);

/// Brings the resources' tables up to date. One that fails stays as it was, and does not stop the others.
PullSummary pull_all(std::span<const std::string> resources, const zr_api::ApiClient& api, const Store& store);

}  // namespace zr_store::pull
