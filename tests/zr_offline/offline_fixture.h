/*
 * Signs a user in against a test office, with a store in a temporary folder; the office and the
 * folder are declared first because the backend is made from them.
 */
#pragma once

#include <gmock/gmock.h>

#include "support/orders.h"
#include "support/store.h"
#include "zr_offline/store.h"
#include "zr_offline/user_store.h"

namespace zr_test {

/// A representative signed in against the stand-in, with a store of their own.
class OfflineFixture : public testing::Test {
 protected:
  zr_offline::Backend sign_in(std::string_view machine_and_user = "rep", std::string_view email = seeded::rep) {
    return {client_of(office, email), zr_offline::open_store(folder / machine_and_user, store_key_digits)};
  }

  void restart() {
    // An open store is handed out again, so the old hold must go before opening.
    backend.store.reset();
    backend.store = zr_offline::open_store(folder / "rep", store_key_digits);
  }

  const zr_store::Store& database() const { return backend.store->database; }

  BackOffice office;
  TempDir folder;
  zr_offline::Backend backend = sign_in();
};

}  // namespace zr_test
