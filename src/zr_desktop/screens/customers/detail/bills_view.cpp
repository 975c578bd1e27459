/*
 * Draws the bills tab: totals, toolbar, the bills themselves and, over them, the filter sheet. A
 * wide window gets a table and a narrow one gets cards, both built from the same text helpers so
 * that they say the same. Days until a bill is due are counted from the date in the answer, not
 * from the clock at drawing time. An option in the sheet changes nothing by itself: its press
 * sends a message that `update` applies to the draft.
 */
#include "zr_base/text.h"
#include "zr_core/format.h"

#include <fmt/format.h>
#include "zr_desktop/screens/customers/detail/bills.h"
#include "zr_desktop/screens/customers/detail/tab.h"
#include "zr_desktop/screens/customers/table.h"
#include "zr_desktop/screens/shared/customers/legends.h"
#include "zr_desktop/screens/shared/customers/texts.h"
#include "zr_desktop/screens/shared/toolbar.h"

namespace zr_desktop::screens::customers::detail::bills {
namespace {

using zr_api::Bill;
using zr_api::BillState;
using zr_api::CustomerBills;
using zr_api::ReceivablesFilters;
using zr_core::format::format_money;

// Prefix of the tab's own translation keys: `key("note")` gives "customers.detail.bills.note".
constexpr auto keys = "customers.detail.bills";
// Inclusive: a bill due in 7 days is still due soon, one due in 8 is not.
constexpr std::int64_t due_soon_days = 7;
// `table_row` lists its cells in this same order, so a column moved here must be moved there too.
constexpr table::Column columns[] = {
    {"customers.detail.bills.columns.note", portion(4)}, {"customers.detail.bills.columns.bill", 80},
    {"customers.detail.bills.columns.issued", 80},       {"customers.detail.bills.columns.due", 90},
    {"customers.detail.bills.columns.type", portion(2)}, {"customers.detail.bills.columns.value", 100},
    {"customers.detail.bills.columns.state", portion(3)}};

std::string key(Text name) { return fmt::format("{}.{}", keys, name); }

// The enumerator's name becomes the last part of the key, so renaming one also changes the
// translation it looks up.
template <class Enum>
std::string key(Text group, Enum value) {
  return fmt::format("{}.{}.{}", keys, group, zr_base::enum_name(value));
}

// Counts the groups in use, not the options chosen. Two states, no type and a period other than
// `All` give 1 + 0 + 1 = 2. The sort order is not counted, as it hides no bill.
std::size_t active_groups(const ReceivablesFilters& filters) {
  return !filters.states.empty() + !filters.types.empty() + (filters.period != zr_api::BillPeriod::All);
}

// The bills.

std::optional<std::int64_t> days_until_due(const Bill& bill, Text today_text) {
  const auto due = zr_base::clock::parse_date(bill.vencimento.value_or(""));
  const auto today = zr_base::clock::parse_date(today_text);
  // Without two readable dates there is no number of days, and callers must handle that case.
  if (!due || !today) return std::nullopt;
  // Whole calendar days, so the length of a month needs no care: from 27 February to 2 March is 3
  // days in a common year. The result is negative once the due date has passed.
  return (std::chrono::sys_days(*due) - std::chrono::sys_days(*today)).count();
}

// Zero has its own phrase, and a negative number is turned round for the text: -3 is shown as 3
// days overdue.
std::string due_text(std::int64_t days, const Translations& t) {
  if (days == 0) return t(key("dueToday"));
  return days < 0 ? t.plural(key("overdueDays"), -days) : t.plural(key("dueIn"), days);
}

Element state_cell(const Bill& bill, Text today, const Translations& t) {
  const auto days = days_until_due(bill, today);
  // A missing number of days is tested first, so the later comparisons have a value to read. Such
  // a bill counts as `Due`. Otherwise -1 is `Overdue`, 0 and 7 are `DueSoon`, and 8 is `Due`.
  const BillState state = !days || *days > due_soon_days ? BillState::Due
                          : *days < 0                    ? BillState::Overdue
                                                         : BillState::DueSoon;
  const Element due =
      days ? text(due_text(*days, t)).size(12).one_line().color(*days < 0 ? color::danger : color::muted_text)
           : Element{};
  return column({bill_badge(state, t, {}), due}).spacing(4);
}

std::string note_text(const Bill& bill, const Translations& t) {
  std::string note = bill.numero_nota ? t(key("note"), {{"number", *bill.numero_nota}}) : t(key("noNote"));
  if (bill.parcela && !bill.parcela->empty()) note += " · " + t(key("instalment"), {{"parcela", *bill.parcela}});
  return note;
}

std::string number_text(const Bill& bill, const Translations& t) {
  return zr_core::format::format_number(static_cast<double>(bill.nufin), t.language(), 0, 0);
}

std::string due_date_text(const Bill& bill, const Translations& t) {
  return bill.vencimento ? day_month_year(*bill.vencimento) : t(key("noDue"));
}

Element table_row(const Bill& bill, Text today, const Translations& t) {
  return table::line(columns, {text(note_text(bill, t)).medium().lines(2), text(number_text(bill, t)).one_line(),
                               text(bill.emissao ? day_month_year(*bill.emissao) : t("common.dash")).one_line(),
                               text(due_date_text(bill, t)).lines(2),
                               text(bill.tipo_titulo_descricao.value_or(t("common.dash"))).lines(2),
                               heading(format_money(bill.valor), 14).one_line(), state_cell(bill, today, t)})
      // Read by keys, a row at a time, with the headers of its columns.
      .focusable();
}

// A card has no column headers, so the bill number is put into a phrase that says what it is. The
// type is left out when missing, where the table shows a dash.
Element bill_card(const Bill& bill, Text today, const Translations& t) {
  std::string line = t(key("bill"), {{"number", number_text(bill, t)}}) + " · " + due_date_text(bill, t);
  if (bill.tipo_titulo_descricao) line += " · " + zr_base::text::isolated(*bill.tipo_titulo_descricao);
  return compact_row(note_text(bill, t), line, bill.valor, state_cell(bill, today, t).align_x(Align::End))
      .background(color::surface, 16)
      .role(Role::ListItem)
      .focusable();
}

Element listed(const BillsTab& tab, const ViewContext& ctx, const Send<Message>& send) {
  // A missing value means waiting or failed, which is not the same as an answer without bills,
  // handled next.
  if (!tab.answer.value) return waiting_or_failed(ctx, tab.answer.error, send(Retry{}));
  const CustomerBills& answer = *tab.answer.value;
  // Clearing is offered only when a search or filter may be the reason for the empty list. The
  // applied search is tested, not the typed one, because it is the one that was sent.
  if (answer.items.empty())
    return no_rows(ctx.t, keys, when(!tab.search.applied.empty() || active_groups(tab.filters) > 0, send(ClearAll{})));
  const bool wide = table::fits(ctx);
  Elements rows;
  // Both builders take the same arguments, so one is chosen by width and called for each bill.
  for (const Bill& bill : answer.items) rows.push_back((wide ? table_row : bill_card)(bill, answer.today, ctx.t));
  Element bills =
      wide ? table::whole(columns, ctx.t, std::move(rows)) : column(std::move(rows)).spacing(8).role(Role::List);
  // `show` keeps old bills beside an error only when the same question was asked again, so these
  // rows still fit the search and filters.
  if (!tab.answer.error) return bills;
  // Under the rows, which a refresh that failed leaves where they were.
  return column({std::move(bills), not_refreshed(ctx, ctx.t(key("notRefreshed")), send(Retry{}))}).spacing(12);
}

Element summary(const zr_api::BillSummary& totals, const ViewContext& ctx) {
  // A count of zero has its own phrase instead of a plural form. The label joins title, amount and
  // count, because the amount alone would not say which total it is.
  const auto stat = [&](Text title, const zr_api::BillTotal& total) {
    const std::string count = total.count > 0 ? ctx.t.plural(key("count"), total.count) : ctx.t(key("countNone"));
    // The total is reached by Tab and read with its title and count.
    const Element amount = heading(format_money(total.total), 24)
                               .one_line()
                               .role(Role::Text)
                               .label(fmt::format("{}: {}, {}", ctx.t(key(title)), format_money(total.total), count))
                               .focusable();
    return column({muted(ctx.t(key(title)), 12).medium(), amount, muted(count, 12)})
        .spacing(2)
        .width(fill)
        .padding(14, 16)
        .background(color::muted, 16);
  };
  return grid({stat("open", totals.open), stat("overdue", totals.overdue), stat("dueSoon", totals.due_soon)},
              ctx.width_class == WidthClass::Phone ? 1 : 3, 12);
}

// The filter sheet.

Elements filter_groups(const BillsTab& tab, const Translations& t, const Send<Message>& send) {
  // Needs an open draft, which `filter_sheet` checks before it calls this.
  const ReceivablesFilters& draft = tab.draft->filter;
  // Copies the draft, replaces one member and sends the whole result. The message thus holds the
  // complete filters as they will be after the press, and the other groups keep their choices.
  const auto set = [&](auto member, auto value) {
    ReceivablesFilters changed = draft;
    changed.*member = std::move(value);
    return send(DraftChanged{std::move(changed)});
  };
  Elements states, periods, types, sorts;
  for (const auto state : zr_base::enum_values<BillState>())
    states.push_back(badge_option(bill_badge(state, t), t(key("states", state)),
                                  std::ranges::count(draft.states, state) > 0,
                                  set(&ReceivablesFilters::states, toggle_item(draft.states, state))));
  // One period holds at a time, so a press replaces it. States and types are lists in which a
  // press toggles a single entry.
  for (const auto period : zr_base::enum_values<zr_api::BillPeriod>())
    periods.push_back(
        segment(t(key("periods", period)), period == draft.period, set(&ReceivablesFilters::period, period)));
  // The types on offer come from the loaded answer, so there are none before it arrives. With
  // fewer than two there is nothing to choose between, and the group is left out below.
  if (tab.answer.value)
    for (const auto& [code, name] : tab.answer.value->types)
      types.push_back(segment(name, std::ranges::count(draft.types, code) > 0,
                              set(&ReceivablesFilters::types, toggle_item(draft.types, code))));
  // Sent as `SetSort` and not through `set`, since `DraftChanged` would start a new count.
  for (const auto sort : zr_base::enum_values<zr_api::BillSort>())
    sorts.push_back(segment(t(key("sorts", sort)), sort == draft.sort, send(SetSort{sort})));
  return {filter_group(t(key("filters.state")), states), filter_group(t(key("filters.period")), periods),
          types.size() < 2 ? Element{} : filter_group(t(key("filters.type")), types),
          filter_group(t(key("filters.sort")), sorts)};
}

Element filter_sheet(const BillsTab& tab, const ViewContext& ctx, const Send<Message>& send) {
  // The draft is what keeps the sheet open: `update` creates it to open the sheet and resets it to
  // close it.
  if (!tab.draft) return {};
  const auto count = tab.draft->count;
  // Clearing sends default filters, which replace the whole draft, sort order included. The list
  // itself changes only when they are applied.
  return side_sheet(ctx, {.title = ctx.t("orders.filters.title"),
                          .clear_label = ctx.t("orders.filters.clear"),
                          .clear = send(DraftChanged{}),
                          .groups = filter_groups(tab, ctx.t, send),
                          .apply_label = apply_label(ctx.t, key("filters"), count),
                          .apply = send(ApplyFilters{}),
                          .close = send(CloseFilters{})});
}

}  // namespace

Element view(const BillsTab& tab, const ViewContext& ctx, const Send<Message>& send) {
  const bool has_open = tab.answer.value && tab.answer.value->summary.open.count > 0;
  const std::size_t groups = active_groups(tab.filters);
  const Element search = list_search(ctx, ctx.t(key("search")), tab.search, send.with<SearchTyped>());
  // Filters in use keep the button visible even when no bill is open, or there would be no way to
  // change them here.
  const Element filters = has_open || groups > 0
                              ? counted_chip(Icon::Sliders, ctx.t("orders.filters.button"), groups, send(OpenFilters{}))
                              : Element{};
  // It stays after a failed search, so that the search can be changed.
  const bool has_toolbar = tab.answer.value || !tab.search.typed.empty() || groups > 0;
  return column({has_open ? summary(tab.answer.value->summary, ctx) : Element{},
                 has_toolbar ? toolbar(search, filters, ctx.width_class == WidthClass::Phone) : Element{},
                 listed(tab, ctx, send)})
      .spacing(16)
      .overlay(filter_sheet(tab, ctx, send));
}

}  // namespace zr_desktop::screens::customers::detail::bills
