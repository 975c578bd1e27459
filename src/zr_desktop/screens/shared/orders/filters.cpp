/*
 * Applies the messages of the filter sheet to a draft and tells the host, through Next, whether to
 * count again, apply or close. Dates and amounts live twice in the panel: as the text typed, which
 * is what the fields show, and as the bound read from it, which is what filters. The applied
 * filter is not touched here; the host takes the draft when Apply is returned.
 */
#include "zr_desktop/screens/shared/orders/filters.h"

#include "zr_base/text.h"
#include "zr_core/format.h"
#include "zr_core/format/decimal.h"
#include "zr_desktop/screens/shared/filter_groups.h"
#include "zr_ui/kit/filters.h"

namespace zr_desktop::screens::orders::filters {
namespace {

using filter_groups::date_text;
using zr_core::Language;
using zr_ui::kit::toggle_item;

// Writes an amount with a decimal comma, 12.5 as "12,5"; no amount gives an empty field.
std::string money_text(std::optional<double> amount) {
  return amount ? zr_base::text::replace_all(zr_core::format::decimal::plain_text(*amount), ".", ",") : "";
}

// The text is kept even when no date can be read from it, so the user can go on typing. Unlike
// type_amount, this asks for a count after every change.
Next type_date(std::string& field, std::optional<std::string>& bound, std::string typed, Language language) {
  field = std::move(typed);
  bound = filter_groups::typed_date(field, language);
  return Next::Recount;
}

Next type_amount(std::string& field, std::optional<double>& bound, std::string typed) {
  field = std::move(typed);
  // exchange stores the new bound and returns the old one. If a text read as 10 is changed to
  // another that also reads as 10, the two are equal and no count is asked for, though the field
  // keeps the new text.
  const auto before = std::exchange(bound, zr_core::format::parse_money(field));
  return before == bound ? Next::Nothing : Next::Recount;
}

template <class T>
Next choose(T& field, T value) {
  field = std::move(value);
  return Next::Recount;
}

}  // namespace

// The texts are written from the bounds once, here; afterwards the typed text leads and the bound
// follows it.
FilterPanel FilterPanel::from_filters(const OrderFilters& applied, Language language, bool imported) {
  return {{applied},
          date_text(applied.from, language),
          date_text(applied.to, language),
          money_text(applied.min_total),
          money_text(applied.max_total),
          imported};
}

Next update(FilterPanel& panel, Message message, Language language) {
  // A reference into the panel, so the handlers below change the draft itself.
  OrderFilters& filter = panel.draft.filter;
  return match(
      std::move(message), [&](zr_core::PeriodPreset period) { return choose(filter.period, period); },
      [&](zr_core::OrderSort sort) { return choose(filter.sort, sort); },
      [&](zr_core::OrderLegend legend) { return choose(filter.legends, toggle_item(filter.legends, legend)); },
      [&](zr_core::Branch branch) { return choose(filter.branches, toggle_item(filter.branches, branch)); },
      [&](zr_core::OrderOrigin origin) { return choose(filter.origins, toggle_item(filter.origins, origin)); },
      [&](FromTyped&& typed) { return type_date(panel.from_text, filter.from, std::move(typed.text), language); },
      [&](ToTyped&& typed) { return type_date(panel.to_text, filter.to, std::move(typed.text), language); },
      [&](MinTyped&& typed) { return type_amount(panel.min_text, filter.min_total, std::move(typed.text)); },
      [&](MaxTyped&& typed) { return type_amount(panel.max_text, filter.max_total, std::move(typed.text)); },
      [&](SetSeller&& seller) { return choose(filter.seller, std::move(seller.scope)); },
      [&](Clear&&) { return choose(panel, FilterPanel{.imported = panel.imported}); },
      [](Apply&&) { return Next::Apply; }, [](Close&&) { return Next::Close; },
      [&](CountLoaded&& count) {
        // Must not lead to a recount, or each count that arrives would ask for another.
        panel.draft.take(count);
        return Next::Nothing;
      });
}

std::size_t active_groups(const OrderFilters& filters) {
  // Groups are counted, not values: a minimum, a maximum and two branches make 2. The dates are
  // left to the period they belong to, and the sort is not counted, as it hides no order.
  const bool groups[] = {filters.seller != "all",   filters.min_total || filters.max_total,
                         !filters.legends.empty(),  filters.period != zr_core::PeriodPreset::All,
                         !filters.branches.empty(), !filters.origins.empty()};
  return static_cast<std::size_t>(std::ranges::count(groups, true));
}

}  // namespace zr_desktop::screens::orders::filters
