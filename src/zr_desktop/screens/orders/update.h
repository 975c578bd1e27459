#pragma once

#include "zr_desktop/screens/orders/state.h"
#include "zr_offline/sync.h"

namespace zr_desktop::screens::orders {

/// At sign-in. It asks nothing of the server.
/// Offers back the order that was in progress when the program ended, unless the server holds it already.
Outcome start(OrdersScreen& screen, const Env& env);

/// The e-mail dialog of the order form or of an order's detail.
bool has_open_dialog(const OrdersScreen& screen);
Outcome update(OrdersScreen& screen, Message message, const Env& env);

Outcome on_enter(OrdersScreen& screen, const Env& env);
Outcome reload_rows(OrdersScreen& screen, const Env& env);
Outcome load_outbox(OrdersScreen& screen, const Env& env);
Outcome after_sync(OrdersScreen& screen, const zr_offline::SyncReport& report, const Env& env);
Outcome open_detail(OrdersScreen& screen, OrderSource source, const Env& env,
                    std::optional<std::int64_t> back_to_customer = {});

struct HeldBack {
  bool held = false;
  /// What is done first when the user goes.
  Outcome going;
};
/// Whether the form has something to lose. If the user then leaves it, the command is asked for again. A form with
/// nothing to lose is left at once, and its order in progress with it as the user goes.
HeldBack holds_back(OrdersScreen& screen, const Command& command, const Env& env);
void close_all(OrdersScreen& screen);
/// Whether what is on show has its first data.
bool is_ready(const OrdersScreen& screen);

}  // namespace zr_desktop::screens::orders
