/*
 * Edits a draft of the customers' filter in a side sheet. `view` draws the options as the draft
 * has them, and their presses come back to `update`, which writes them to the filter it is given
 * and returns the next step. Toggles and Clear stay in the sheet; Apply and Close change nothing
 * in the filter, so using or dropping the draft is left to the caller.
 */
#include "zr_desktop/screens/shared/customers/filters.h"

#include "zr_desktop/screens/shared/customers/legends.h"
#include "zr_desktop/screens/shared/toolbar.h"

namespace zr_desktop::screens::customers::filters {
namespace {

using zr_api::BillsFilter;
using zr_api::CustomersFilter;
using zr_core::CustomerLegend;

Element purchase_group(const CustomersFilter& filter, const Translations& t, const Send<Message>& send) {
  Elements options;
  for (const auto kind : zr_base::enum_values<CustomerLegend>()) {
    // Stopping here relies on the enum's values rising: the kinds up to None, and None itself, are
    // offered as purchases, and a kind declared after None is not.
    if (kind > CustomerLegend::None) break;
    options.push_back(badge_option(legend_badge(kind, t), legend_title(kind, t),
                                   std::ranges::count(filter.purchases, kind) > 0, send(TogglePurchase{kind})));
  }
  return filter_group(t("customers.filters.purchase"), std::move(options));
}

Element bills_group(const CustomersFilter& filter, const Translations& t, const Send<Message>& send) {
  const auto option = [&](BillsFilter bills, Element badge, Text key) {
    return badge_option(std::move(badge), t(key), std::ranges::count(filter.bills, bills) > 0,
                        send(ToggleBills{bills}));
  };
  // `BillsFilter::Clear` is a choice like the other two and is not the message `Clear`, which
  // empties both groups. It has no legend badge, so an empty element takes that place.
  return filter_group(
      t("customers.filters.bills"),
      {option(BillsFilter::Bills, legend_badge(CustomerLegend::Bills, t), "customers.filters.billsOpen"),
       option(BillsFilter::Overdue, legend_badge(CustomerLegend::Overdue, t), "customers.filters.billsOverdue"),
       option(BillsFilter::Clear, {}, "customers.filters.billsClear")});
}

}  // namespace

Next update(CustomersFilter& edited, const Message& message) {
  return match(
      message,
      [&](const TogglePurchase& toggle) {
        // The options are independent, so several can be on at once, and a second press on one
        // takes it out again.
        edited.purchases = toggle_item(edited.purchases, toggle.recency);
        return Next::Stay;
      },
      [&](const ToggleBills& toggle) {
        edited.bills = toggle_item(edited.bills, toggle.bills);
        return Next::Stay;
      },
      [&](const Clear&) {
        // Only the two lists that this sheet edits are emptied; whatever else the filter holds is
        // kept. The sheet stays open, so the cleared draft still waits for Apply.
        edited.purchases.clear();
        edited.bills.clear();
        return Next::Stay;
      },
      [](const Apply&) { return Next::Apply; }, [](const Close&) { return Next::Close; });
}

Element view(const Draft& draft, const ViewContext& ctx, const Send<Message>& send) {
  const Translations& t = ctx.t;
  // The apply button's words depend on `draft.count`. `update` sees only the filter and cannot
  // refresh that count, so the owner of the draft has to keep the two in step.
  return side_sheet(ctx, {.title = t("customers.filters.title"),
                          .clear_label = t("customers.filters.clear"),
                          .clear = send(Clear{}),
                          .groups = {purchase_group(draft.filter, t, send), bills_group(draft.filter, t, send)},
                          .apply_label = apply_label(t, "customers.filters", draft.count),
                          .apply = send(Apply{}),
                          .close = send(Close{}),
                          .apply_height = 40});
}

}  // namespace zr_desktop::screens::customers::filters
