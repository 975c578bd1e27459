#pragma once

#include "zr_desktop/screens/shared/customers/finder.h"

/// Finds and chooses the customer of an order, among those who can be sold to.
namespace zr_desktop::screens::customer_picker {

/// Of the rows, for `reveal`. They scroll with the host's page.
inline constexpr auto list_id = "customer-picker-list";

struct CustomerPicker {
  customers::finder::Finder finder{.sellable_only = true};
};

struct Pick {
  zr_api::Customer customer;
};

using Message = std::variant<customers::finder::Message, Pick>;
using Outcome = OutcomeOf<Message>;

struct Updated {
  Outcome outcome;
  std::optional<zr_api::Customer> picked;
};

/// Whenever the picker is about to be shown. The search, the filter and the rows stay as they were left.
Outcome open(CustomerPicker& picker, const Env& env);
Updated update(CustomerPicker& picker, Message message, const Env& env);

/// Empty until the first page has come.
std::span<const zr_api::Customer> loaded_customers(const CustomerPicker& picker);

/// A card that carries its own filter sheet and places dialog. The row of the `current` customer is marked.
Element view(const CustomerPicker& picker, const ViewContext& ctx, Send<Message> send,
             std::optional<std::int64_t> current = {});

}  // namespace zr_desktop::screens::customer_picker
