#include "zr_desktop/screens/customers/detail/view.h"

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_core/document.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/shared/customers/legends.h"
#include "zr_desktop/screens/shared/customers/texts.h"
#include "zr_desktop/screens/shared/orders/rows.h"
#include "zr_desktop/screens/shared/words.h"

namespace zr_desktop::screens::customers::detail {
namespace {

using zr_api::CustomerRecord;
using zr_core::document::format_phone;
using zr_core::format::format_money;

/// In the order of `DetailTab`.
constexpr std::string_view tab_keys[] = {"tabs.data", "tabs.addresses", "tabs.contacts", "tabs.bills",
                                         "tabs.purchases"};

// Takes the key below the page's own prefix: `noBills` is looked up as `customers.detail.noBills`.
std::string label(const Translations& t, Text key, const i18n::Arguments& arguments = {}) {
  return t(fmt::format("customers.detail.{}", key), arguments);
}

struct Fact {
  Text label_key;
  OptionalText value;
};

Element facts(const Translations& t, const std::vector<Fact>& listed) {
  std::vector<DetailRow> rows;
  // A fact without a value keeps its row, with blank text beside the label.
  for (const auto& [key, value] : listed) rows.push_back({label(t, key), value.value_or("")});
  return detail_grid(rows);
}

std::string address_of(const OptionalText& email) { return breakable_address(email.value_or("")); }

Element facts_card(const Translations& t, Text title_key, const std::vector<Fact>& listed) {
  return section_card(label(t, title_key), {}, facts(t, listed));
}

std::string bills_summary(const Translations& t, std::int64_t count, double total) {
  // The count alone decides: at zero or below, the total is not shown, whatever it holds.
  return count <= 0 ? label(t, "noBills")
                    : label(t, "billsSummary", {{"count", count}, {"value", format_money(total)}});
}

OptionalText state_registration(const Translations& t, const OptionalText& kept) {
  // Case and outer blanks do not matter, so ` ISENTO ` gives the translated word for exempt. Other
  // text passes through as it was kept, and an absent one stays absent.
  const bool exempt = kept && zr_base::text::ascii_lower(zr_base::text::trim(*kept)) == "isento";
  return exempt ? label(t, "exempt") : kept;
}

// The order of the cards matters, as `interleaved_columns` gets them as a plain list. Values that
// may be absent are turned into blank text or left empty for `facts`, except the last order, which
// has words of its own for that case.
Elements data_cards(const CustomerRecord& record, const Translations& t) {
  const zr_api::Customer& customer = record.customer;
  const zr_api::Activity& activity = customer.activity;
  const auto named = [](const std::optional<zr_api::Named>& value) { return value ? zr_api::label_of(*value) : ""; };
  return {facts_card(t, "activity",
                     {{"lastOrder",
                       activity.last_order_on ? day_month_year(*activity.last_order_on) : label(t, "noRecentOrder")},
                      {"openBills", bills_summary(t, activity.open_bills, activity.open_bills_total)},
                      {"overdueBills", bills_summary(t, activity.overdue_bills, activity.overdue_bills_total)}}),
          facts_card(t, "identification",
                     {{"code", std::to_string(customer.sankhya_customer_code)},
                      {"taxId", zr_core::document::format_tax_id(customer.tax_id)},
                      {"stateRegistration", state_registration(t, record.state_registration)},
                      {"tradeName", customer.trade_name},
                      {"email", address_of(customer.email)},
                      {"phone", format_phone(customer.phone)}}),
          facts_card(t, "commercial",
                     {{"businessSegment", named(record.business_segment)},
                      {"priceTable", named(record.price_table)},
                      {"creditLimit", record.credit_limit ? format_money(*record.credit_limit) : ""}})};
}

Element address_card(const Translations& t, Text title_key, const zr_api::Address& address) {
  return facts_card(t, title_key,
                    {{"street", address.street},
                     {"addressNumber", address.number},
                     {"complement", address.complement},
                     {"neighborhood", address.neighborhood},
                     {"city", address.city},
                     {"state", address.state},
                     {"zipCode", zr_core::document::format_zip_code(address.zip_code)}});
}

Elements address_cards(const CustomerRecord& record, const Translations& t) {
  // Without a billing address its place in the list is taken by an empty element, so the list has
  // two entries either way.
  return {address_card(t, "address", record.address),
          record.billing_address ? address_card(t, "billingAddress", *record.billing_address) : Element{}};
}

Element contacts_card(const std::vector<zr_api::Contact>& contacts, const Translations& t) {
  // The title carries the count even at zero, where the card then holds a sentence in place of the
  // list.
  const std::string title = label(t, "contacts", {{"count", std::ssize(contacts)}});
  if (contacts.empty()) return section_card(title, label(t, "noContacts"), {});
  Element list = column().spacing(16);
  for (const auto& contact : contacts) {
    // Puts a rule before each contact but the first, found by its address. The loop variable has
    // to stay a reference: a copy would never have the address of `front()`, and a rule would
    // stand above the first contact too.
    if (&contact != &contacts.front()) list.push(rule(color::border));
    list.push(
        column({heading(contact.name, 14), contact.role.value_or("").empty() ? Element{} : muted(*contact.role, 12),
                facts(t, {{"phone", format_phone(contact.phone)},
                          {"mobile", format_phone(contact.mobile)},
                          {"email", address_of(contact.email)}})})
            .spacing(2));
  }
  return section_card(title, {}, list);
}

Elements contact_cards(const CustomerRecord& record, const Translations& t) {
  return {facts_card(t, "customerContact",
                     {{"phone", format_phone(record.customer.phone)}, {"email", address_of(record.customer.email)}}),
          contacts_card(record.contacts, t)};
}

Element tab_body(const CustomerDetail& detail, const ViewContext& ctx, const Send<Message>& send) {
  // Needs a loaded record: `content` checks that before it calls, and an empty one must not get
  // here.
  const CustomerRecord& record = *detail.record.value;
  // One column below `Large`, two from `Large` up to but not including `Huge`, three from `Huge`
  // on.
  const std::size_t columns = ctx.width_class < WidthClass::Large ? 1 : ctx.width_class < WidthClass::Huge ? 2 : 3;
  switch (detail.tab) {
    case DetailTab::Data: return interleaved_columns(data_cards(record, ctx.t), columns);
    case DetailTab::Addresses: return interleaved_columns(address_cards(record, ctx.t), columns);
    case DetailTab::Contacts: return interleaved_columns(contact_cards(record, ctx.t), columns);
    // The tab builds its own messages; `send.to` adapts the sender so that they arrive here as the
    // matching alternative of `Message`.
    case DetailTab::Bills: return bills::view(detail.bills, ctx, send.to<bills::Message>());
    default: return purchases::view(detail.purchases, ctx, send.to<purchases::Message>());
  }
}

Element header(const zr_api::Customer& customer, const ViewContext& ctx, const Send<Message>& send) {
  // Has to stay a reference, as the next statement compares addresses to learn which field the
  // title came from. A copy would never match, and the company's name would then show twice for a
  // customer titled by it.
  const std::string& name = display_name(customer);
  // Under a trade name the company's, even where both read alike: the second line says which of them the title is.
  return page_header(ctx, name, &name == &customer.company_name ? Text{} : customer.company_name,
                     {legend_badges(customer, ctx.t, {}), legend_button(ctx.t, send(SetLegendMenu{true}))});
}

Element tabs(DetailTab selected, const Translations& t, const Send<Message>& send) {
  std::vector<Tab> all;
  for (const Text key : tab_keys) {
    // The size before the push is the index of the key at hand: at `tabs.contacts` two tabs are in
    // the list, and 2 is `DetailTab::Contacts`. A new tab therefore needs its key at the same
    // place in `tab_keys` as in the enum.
    const auto tab = static_cast<DetailTab>(all.size());
    all.push_back({label(t, key), tab == selected, send(SelectTab{tab})});
  }
  return column({tab_bar(t, all), rule(color::border)}).spacing(12);
}

// The legend explains the badges of the tab in sight. Data, addresses and contacts share the
// customers' legend, which fits the badges in the header.
Element legend(DetailTab tab, const ViewContext& ctx, Action close) {
  switch (tab) {
    case DetailTab::Bills: return legend_dialog(ctx, "customers.detail.bills.legendTitle", bills_legend(ctx.t), close);
    case DetailTab::Purchases:
      return legend_dialog(ctx, "legends.ordersTitle", orders::rows::legend_entries(ctx), close);
    default: return legend_dialog(ctx, "legends.customersTitle", customers_legend(ctx.t), close);
  }
}

Element without_record(std::optional<ApiErrorClass> error, const ViewContext& ctx, const Send<Message>& send) {
  // Only an error worth retrying gets a button, which sends `Reload`. Any other error is told as a
  // customer that was not found.
  if (error && worth_retrying(*error)) return failed_state(ctx, *error, send(Reload{}));
  if (error) return empty_state(label(ctx.t, "notFound"), label(ctx.t, "notFoundDescription"));
  // No error and no record means that the answer is still awaited: blank panels hold the place,
  // one for the header and four for the cards, in two columns from `Large` on.
  return column({panel(fill, 32), grid(Elements(4, panel(fill, 220)), ctx.width_class < WidthClass::Large ? 1 : 2, 16)})
      .spacing(16);
}

Element content(const CustomerDetail& detail, const ViewContext& ctx, const Send<Message>& send) {
  // The value is tested before the error, so a record at hand stays on the page even when
  // `record.error` is set.
  if (!detail.record.value) return without_record(detail.record.error, ctx, send);
  return column({header(detail.record.value->customer, ctx, send), tabs(detail.tab, ctx.t, send),
                 tab_body(detail, ctx, send)})
      .spacing(16)
      .overlay(detail.legend_open ? legend(detail.tab, ctx, send(SetLegendMenu{false})) : Element{});
}

}  // namespace

// The back link stands outside `content`, so the user can leave while the record is awaited or
// after it failed.
Element view(const CustomerDetail& detail, const ViewContext& ctx, Send<Message> send) {
  return scrolling_page(
      ctx, "customer-detail",
      column({back_link(ctx.t("customers.title"), send(Back{})), content(detail, ctx, send)}).spacing(8));
}

}  // namespace zr_desktop::screens::customers::detail
