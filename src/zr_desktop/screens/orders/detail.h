#pragma once

#include <variant>

#include "zr_api/types/imported.h"
#include "zr_api/types/orders.h"
#include "zr_desktop/print.h"
#include "zr_desktop/screens/shared/orders/email.h"
#include "zr_desktop/screens/shared/orders/export.h"

/// The page of one order: one taken in the application, or one imported from the ERP.
namespace zr_desktop::screens::orders::detail {

using AnyOrder = std::variant<zr_api::OrderDetail, zr_api::ImportedOrder>;

struct DetailScreen {
  OrderSource source;
  /// The customer whose purchases it was opened from, whom Back leads to.
  std::optional<std::int64_t> back_to_customer;
  Loadable<AnyOrder> order;
  email::EmailDialog email;
  exports::ExportState exporting;

  // An imported order is neither discarded, released nor printed.
  bool confirm_discard = false;
  Request acting;
  Request printing;
};

struct Loaded : Reply<AnyOrder> {};
struct Retry {};
struct Release {};
struct ConfirmDiscard {
  bool shown;
};
struct Discard {};
struct Acted : Reply<zr_api::Changed> {};
struct ViewCustomer {
  std::int64_t code;
};
struct Print {};
struct Printed : Reply<print::Printed> {};

/// What the section is asked to do with the page.
enum class Event { None, Back, Redo, Edit, Duplicate, OrderChanged };

using Message = std::variant<Loaded, Retry, Release, ConfirmDiscard, Discard, Acted, ViewCustomer, Print, Printed,
                             Event, exports::Message, email::Message>;
using Outcome = OutcomeOf<Message>;

struct Updated {
  Outcome outcome;
  Event event = Event::None;
};

Outcome load(DetailScreen& screen, const Env& env);
Updated update(DetailScreen& screen, Message message, const Env& env);

Element view(const DetailScreen& screen, const ViewContext& ctx, Send<Message> send);

}  // namespace zr_desktop::screens::orders::detail
