/*
 * Draws the marks of customers and bills as badges, and the legends that explain them.
 * `legend_badge` and `bill_badge` turn a state into letters or an icon, a tone and a translated
 * title, and `legend_of` runs an enum's values through one of them to fill a legend. The texts are
 * found by keys made from the enum value's name, so a new value needs its translations as well as
 * its mark.
 */
#include "zr_desktop/screens/shared/customers/legends.h"

#include <fmt/format.h>

#include "zr_desktop/screens/shared/customers/texts.h"

namespace zr_desktop::screens::customers {
namespace {

using zr_api::BillState;
using zr_core::CustomerLegend;

// Without a label, since a legend entry carries the title beside its badge.
constexpr BadgeForm large_mark{.large = true, .labelled = false};

struct Mark {
  const char* letters;
  BadgeTone tone;
};

/// In the order of `CustomerLegend`.
constexpr Mark marks[] = {{"H", BadgeTone::PrimarySolid}, {"P", BadgeTone::Primary},  {"CT", BadgeTone::Neutral},
                          {"CS", BadgeTone::Neutral},     {"CA", BadgeTone::Neutral}, {"SV", BadgeTone::Warning},
                          {"$", BadgeTone::Neutral},      {"$", BadgeTone::Danger}};

// Overloaded by enum, so that `legend_of` finds the right keys for either kind.
std::string key_of(CustomerLegend kind) { return fmt::format("legends.customer.{}", zr_base::enum_name(kind)); }
std::string key_of(BillState state) {
  return fmt::format("customers.detail.bills.legend.{}", zr_base::enum_name(state));
}

template <class Kind>
std::vector<LegendEntry> legend_of(const Translations& t, Element (*badge)(Kind, const Translations&, BadgeForm)) {
  std::vector<LegendEntry> entries;
  // Each value needs two texts: its title under the key itself and its explanation under the key
  // with "Desc" added.
  for (const Kind kind : zr_base::enum_values<Kind>())
    entries.push_back({badge(kind, t, large_mark), t(key_of(kind)), t(key_of(kind) + "Desc")});
  return entries;
}

}  // namespace

std::string legend_title(CustomerLegend kind, const Translations& t) { return t(key_of(kind)); }

Element legend_badge(CustomerLegend kind, const Translations& t, BadgeForm form) {
  // The enum's number is the index: a value without its own row in `marks` would read past the
  // end. The last two rows share "$" and differ only in tone and title.
  const auto [letters, tone] = marks[static_cast<std::size_t>(kind)];
  Element badge = status_badge(tone, std::string(letters), legend_title(kind, t), form);
  // Below the badge: above it, the tip lay over the name of the customer in the row above.
  if (!form.labelled) badge.tooltip(tip(legend_title(kind, t)).medium(), Side::Bottom, 11);
  return badge;
}

Element legend_badges(const zr_api::Customer& customer, const Translations& t, BadgeForm form) {
  // Labels would be cut in a narrow window: they go on to the next line.
  Element badges = (form.labelled ? wrap() : row()).spacing(6);
  for (const auto kind : legend_kinds(customer)) badges.push(legend_badge(kind, t, form));
  return badges;
}

Element code_tag(const zr_api::Customer& customer) {
  return tag(TagTone::Outline, fmt::format("#{}", customer.sankhya_customer_code));
}

Element bill_badge(BillState state, const Translations& t, BadgeForm form) {
  const std::string title = t(key_of(state));
  // Only bills due soon have the clock; the other states share "$", in the danger tone when
  // overdue and neutral otherwise.
  if (state == BillState::DueSoon) return status_badge(BadgeTone::Warning, Icon::Clock, title, form);
  return status_badge(state == BillState::Overdue ? BadgeTone::Danger : BadgeTone::Neutral, std::string("$"), title,
                      form);
}

std::vector<LegendEntry> customers_legend(const Translations& t) { return legend_of(t, legend_badge); }
std::vector<LegendEntry> bills_legend(const Translations& t) { return legend_of(t, bill_badge); }

Element legend_button(const Translations& t, Action open) {
  return button(ButtonVariant::Outline, t("legends.menuItem"), Icon::Info, ButtonSize::Compact)
      .on_press(std::move(open));
}

Element legend_dialog(const ViewContext& ctx, Text title_key, const std::vector<LegendEntry>& entries, Action close) {
  // The title comes as a key and is translated here, while the entries already hold translated
  // texts.
  return dialog(ctx, {.title = ctx.t(title_key), .body = legend_list(entries), .close = std::move(close)});
}

}  // namespace zr_desktop::screens::customers
