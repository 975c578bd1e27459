#pragma once

#include <memory>

#include "zr_api/client.h"

namespace zr_offline {

struct UserStore;

/// One user's server and store. A task copies it when it starts, and so can never reach the next user's.
struct Backend {
  zr_api::ApiClient api;
  /// From `open_store`; null when it did not open.
  std::shared_ptr<UserStore> store;
};

}  // namespace zr_offline
