/*
 * Wraps the shared customer finder in a card from which one customer is picked. Finder messages
 * pass through `find` to the finder's own update, and what it wants done comes back in
 * `Updated::outcome`. A `Pick` leaves the picker unchanged and hands the customer to the host in
 * `Updated::picked`. The picker does not remember the choice, so the host passes the code back as
 * `current` for the row to be marked.
 */
#include "zr_desktop/screens/customer_picker/customer_picker.h"

#include "zr_base/text.h"
#include "zr_core/document.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/shared/customers/legends.h"
#include "zr_desktop/screens/shared/customers/texts.h"
#include "zr_desktop/screens/shared/words.h"

namespace zr_desktop::screens::customer_picker {
namespace {

namespace finder = customers::finder;
using zr_api::Customer;

/// The picker has no retry button, so any edit of the search asks again, even one that leaves it as it was.
Outcome find(finder::Finder& state, finder::Message message, const Env& env) {
  // `get_if` points into `message`, so it is read before the message is moved on. A settled pause
  // with an outdated token is left to the finder, like the other messages.
  const auto* settled = std::get_if<SearchSettled>(&message);
  if (!settled || !state.search.pause.is(settled->token)) return finder::update(state, std::move(message), env);
  // The reload follows whatever `settle` answers, and that is what makes an unchanged search ask
  // again.
  state.search.settle(*settled);
  return finder::reload(state, env);
}

// The line keeps its purchase part when no last order is known, with a phrase that says so in
// place of the date.
std::string facts(const Customer& customer, const Translations& t) {
  const auto last_order = customers::last_order_date(customer);
  const std::string last_purchase =
      last_order ? t("orders.form.steps.lastOrder", {{"date", zr_core::dates::format_date(*last_order, t.language())}})
                 : t("orders.form.steps.noRecentOrder");
  return joined({zr_core::document::format_tax_id(customer.tax_id),
                 place_text(customer.city.value_or(""), customer.state.value_or("")), last_purchase},
                "  ·  ");
}

Element customer_row(const Customer& customer, bool selected, const ViewContext& ctx, const Send<Message>& send) {
  // The company name gets a line of its own only when it differs from the name shown, so it is not
  // printed twice.
  const std::string& name = customers::display_name(customer);
  const Element names = column({text(name).size(16).medium(),
                                name == customer.company_name ? Element{} : muted(customer.company_name, 12),
                                muted(facts(customer, ctx.t))})
                            .spacing(2)
                            .width(fill);
  const Elements marks{customers::legend_badges(customer, ctx.t), customers::code_tag(customer)};
  const Element side = ctx.width_class == WidthClass::Phone ? column(marks).spacing(6).align_x(Align::End)
                                                            : row(marks).spacing(12).center_y();
  // `Pick` carries a copy of the whole customer, so the choice does not depend on the row still
  // being loaded when the message is handled. The selection is given by `checked` as well as by
  // the style.
  return row({names, side})
      .spacing(12)
      .center_y()
      .padding(12, 14)
      .style(selected ? style::choice_card(true) : style::list_row_button())
      .role(Role::ListItem)
      .checked(selected)
      .on_press(send(Pick{customer}));
}

std::string count_line(const finder::Finder& state, const Translations& t) {
  // The number is needed twice: as a plain value for choosing the plural form and as formatted
  // text for display. It is the total of the list, not the number of rows loaded so far.
  const std::uint32_t total = state.list.total();
  const std::string formatted = zr_core::format::format_number(total, t.language(), 0, 0);
  const auto by = customers::searched_by_text(t, state.matched_by);
  return by ? t.plural("orders.form.steps.customersFoundBy", total, {{"formatted", formatted}, {"by", *by}})
            : t.plural("orders.form.steps.customersFound", total, {{"formatted", formatted}});
}

Element results(const finder::Finder& state, std::optional<std::int64_t> current, const ViewContext& ctx,
                const Send<Message>& send) {
  // The error matters only while there is no page. Once rows have come they are drawn, whether or
  // not an error is set.
  if (!state.list.page)
    return state.list.error ? muted(failure_text(ctx.t, *state.list.error)) : loading_rows(6, 64, 8);
  if (state.list.size() == 0)
    return empty_state(ctx.t("orders.form.steps.noCustomers"), ctx.t("orders.form.steps.noCustomersHint"));

  // Customers to choose among, the one of the order among them chosen: not boxes that each turn on and off.
  Element rows = column().spacing(4).role(Role::List).id(list_id);
  for (const Customer& customer : state.list.page->items)
    rows.push(customer_row(customer, customer.sankhya_customer_code == current, ctx, send));
  return column({muted(count_line(state, ctx.t), 12).role(Role::Status), rows}).spacing(8);
}

Element load_more(const finder::Finder& state, const ViewContext& ctx, const Send<finder::Message>& send) {
  // During a load the button stays in place but sends nothing, so repeated presses do not ask for
  // more rows again.
  if (!state.list.has_more) return {};
  return button(ButtonVariant::Outline, ctx.t("orders.form.loadMore"), {}, ButtonSize::Compact)
      .on_press(when(!state.list.loading(), send(finder::LoadMore{})));
}

}  // namespace

Outcome open(CustomerPicker& picker, const Env& env) { return finder::open(picker.finder, env); }

Updated update(CustomerPicker& picker, Message message, const Env& env) {
  // Just one half of `Updated` is filled in each case: a finder message gives an outcome and no
  // customer, a pick gives a customer and an empty outcome.
  return match(
      std::move(message), [&](finder::Message&& inner) { return Updated{find(picker.finder, std::move(inner), env)}; },
      [](Pick&& pick) {
        return Updated{{}, std::move(pick.customer)};
      });
}

// The span points into the picker's own page and copies nothing. It must not be kept across an
// update, which may replace that page.
std::span<const Customer> loaded_customers(const CustomerPicker& picker) {
  if (!picker.finder.list.page) return {};
  return picker.finder.list.page->items;
}

Element view(const CustomerPicker& picker, const ViewContext& ctx, Send<Message> send,
             std::optional<std::int64_t> current) {
  // Wraps the finder's messages in the picker's `Message`, so the finder's elements need not know
  // their host.
  const auto to_finder = send.to<finder::Message>();
  // The search box picks by position, which becomes a `Pick` of the customer in that row. The
  // index must be one of the loaded rows.
  const auto pick = [&](std::size_t index) { return send(Pick{picker.finder.list[index]}); };
  return card(column({finder::search_box(picker.finder, ctx, to_finder, pick),
                      finder::controls(picker.finder, ctx, to_finder), results(picker.finder, current, ctx, send),
                      load_more(picker.finder, ctx, to_finder)})
                  .spacing(16)
                  .width(fill))
      .overlay(finder::overlay(picker.finder, ctx, to_finder));
}

}  // namespace zr_desktop::screens::customer_picker
