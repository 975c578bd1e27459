#pragma once

#include <variant>

#include "zr_core/dates.h"
#include "zr_core/stock_alerts.h"
#include "zr_desktop/backend.h"
#include "zr_desktop/images.h"
#include "zr_desktop/save.h"

namespace zr_session {
struct Preferences;
}

namespace zr_desktop {

enum class Section { Dashboard, Customers, Products, Orders, Reports, Settings };

/// Places to go.
namespace command {
struct Navigate {
  Section section;
};
/// A code that is no number leads only to the section.
struct OpenCustomer {
  std::string code;
  /// On the tab of its purchases, as when coming back from one of them.
  bool purchases = false;
};
struct OpenProduct {
  std::string code;
};
/// From a customer's purchases, the order's page leads back to them.
struct OpenOrder {
  std::string id;
  std::optional<std::int64_t> back_to_customer = {};
};
struct OpenImportedOrder {
  std::int64_t nunota;
  std::optional<std::int64_t> back_to_customer = {};
};
struct OpenStockAlerts {
  std::optional<zr_core::Date> day;
  std::optional<zr_core::StockAlertKind> kind;
};
struct OpenAnnouncement {
  std::string id;
};
}  // namespace command

using Command = std::variant<command::Navigate, command::OpenCustomer, command::OpenProduct, command::OpenOrder,
                             command::OpenImportedOrder, command::OpenStockAlerts, command::OpenAnnouncement>;

struct Notice {
  std::string title;
  std::optional<std::string> text;
};

/// What a screen can ask of the shell.
namespace ask {
/// The server no longer accepts the session, or the user's sign-out went on past what it held back.
struct SignOut {
  /// The user's own: the sign-in page then tells of no session ended at the office.
  bool chosen = false;
};
/// The user's own sign-out, which a registration in progress asks about first.
struct SignOutChosen {};
/// The end of the program that the user asked for, once nothing typed is lost by it.
struct Quit {};
/// Through the order form's leave guard.
struct Go {
  Command command;
};
struct Toast {
  std::string text;
  bool is_error = false;
};
/// The error toast of its class, or a sign-out.
struct Failed {
  ApiErrorClass error;
};
struct FileSaved {
  SaveResult result;
};
/// An order or a registration went into the outbox.
struct Queued {};
/// With its toast.
struct Copy {
  std::string text;
};
struct Pictures {
  std::vector<ImageKey> keys;
};
struct SavePicture {
  ImageKey key;
  std::string file_name;
};
/// Only a web address is opened.
struct OpenLink {
  std::string url;
};
/// A toast of the first, and system notifications when they are wanted and the window is not focused.
struct Notify {
  std::vector<Notice> notices;
};
/// Applied and kept at once, a new language or start with the system included.
struct Prefer {
  std::function<void(zr_session::Preferences&)> change;
};
}  // namespace ask

using Ask =
    std::variant<ask::SignOut, ask::SignOutChosen, ask::Quit, ask::Go, ask::Toast, ask::Failed, ask::FileSaved,
                 ask::Queued, ask::Copy, ask::Pictures, ask::SavePicture, ask::OpenLink, ask::Notify, ask::Prefer>;

/// What an update leaves to be done. A task, an effect, an ask and a child's outcome each convert to one, and `+` joins
/// them: `return Outcome(reload(screen, env)) + scroll_to("orders-list") + ask::Toast{text};`
template <class Message>
struct [[nodiscard]] OutcomeOf {
  OutcomeOf() = default;
  OutcomeOf(zr_gui::Effect effect) : task(std::move(effect)) {}

  template <std::convertible_to<Ask> Asked>
  OutcomeOf(Asked asked) : asks{std::move(asked)} {}

  template <std::convertible_to<Message> Child>
  OutcomeOf(zr_gui::Task<Child> work) : task(std::move(work).template map<Message>()) {}

  template <std::convertible_to<Message> Child>
  OutcomeOf(OutcomeOf<Child> child)
      : task(std::move(child.task).template map<Message>()), asks(std::move(child.asks)) {}

  /// For a parent whose messages ours are wrapped into.
  template <class Parent, class Wrap>
  OutcomeOf<Parent> map(Wrap wrap) && {
    OutcomeOf<Parent> mapped(std::move(task).template map<Parent>(wrap));
    mapped.asks = std::move(asks);
    return mapped;
  }

  OutcomeOf& operator+=(OutcomeOf other) {
    task += std::move(other.task);
    for (auto& asked : other.asks) asks.push_back(std::move(asked));
    return *this;
  }
  friend OutcomeOf operator+(OutcomeOf first, OutcomeOf second) { return std::move(first += std::move(second)); }

  zr_gui::Task<Message> task;
  std::vector<Ask> asks;
};

}  // namespace zr_desktop
