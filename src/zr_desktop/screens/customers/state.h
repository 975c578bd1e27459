#pragma once

#include "zr_desktop/screens/customer_form/customer_form.h"
#include "zr_desktop/screens/customers/detail/state.h"
#include "zr_desktop/screens/shared/customers/finder.h"

namespace zr_desktop::screens::customers {

enum class Exit { None, SignOut, Quit };

/// The id of a customer's row in the list, which takes the focus back when the customer's page is left.
inline std::string row_id(std::int64_t code) { return "customer-row-" + std::to_string(code); }

/// Shows the form while there is one, else the detail, else the list.
struct CustomersSection {
  finder::Finder finder;
  /// The registrations that the office is working on.
  Loadable<std::vector<zr_api::Proposal>> proposals;
  bool legend_open = false;
  std::optional<detail::CustomerDetail> detail;
  /// The customer whose page was left by going back to the list, whose row takes the focus as the list comes back.
  std::optional<std::int64_t> left_detail;
  std::optional<customer_form::CustomerForm> form;
  /// Held back while the form asks whether to leave.
  std::optional<Command> pending_navigation;
  /// The user's own sign-out or end of the program, held back in the same way.
  Exit pending_exit = Exit::None;
};

struct ProposalsLoaded : Reply<std::vector<zr_api::Proposal>> {};
struct RowsShown {
  std::size_t first;
  std::size_t end;
};
struct ShowLegend {
  bool open;
};
struct OpenCustomer {
  std::int64_t code;
};
struct NewCustomer {};
struct Retry {};

using Message = std::variant<finder::Message, detail::Message, customer_form::Message, ProposalsLoaded, RowsShown,
                             ShowLegend, OpenCustomer, NewCustomer, Retry, CloseAll, CloseDialog>;
using Outcome = OutcomeOf<Message>;

}  // namespace zr_desktop::screens::customers
