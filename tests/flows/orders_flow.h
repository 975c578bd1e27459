#pragma once

#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "flows/flow.h"

namespace zr_test {

/// Signed in, on the list of orders.
class OrdersFlow : public Flow {
 protected:
  void SetUp() override {
    start_signed_in();
    ui().key("Ctrl+4");
  }

  /// The seeded orders are the newest of those that their numbers find.
  void open_order(const std::string& number) {
    search(number);
    ui().press("R$");
  }

  void open_imported(const std::string& number) {
    ui().press(t("orders.tabImported"));
    open_order(number);
  }

  nlohmann::json last_input(const Target& call) { return *office.received(call).back().input; }
};

}  // namespace zr_test
