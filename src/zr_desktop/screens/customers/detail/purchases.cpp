/*
 * Runs and draws the tab with a customer's orders. Each load asks for the rows from the start up
 * to a limit, and "show more" repeats the question with a higher limit, so a reply replaces the
 * list and is not appended to it. `load` returns to the first page, and is what a new search, an
 * applied filter, clearing and a retry go through. Filters are edited in the shared orders panel,
 * whose messages arrive wrapped in this tab's `Message`.
 */
#include "zr_desktop/screens/customers/detail/purchases.h"
#include "zr_desktop/screens/shared/page.h"

#include "zr_api/procedures.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/customers/detail/tab.h"
#include "zr_desktop/screens/customers/table.h"
#include "zr_desktop/screens/shared/orders/rows.h"
#include "zr_desktop/screens/shared/toolbar.h"

namespace zr_desktop::screens::customers::detail::purchases {
namespace {

namespace sheet = orders::filters;
using zr_api::OrderRow;

// The cells in `table_row` follow this order.
constexpr table::Column columns[] = {{"orders.columns.number", portion(2)},
                                     {"orders.columns.total", 130},
                                     {"orders.columns.created", 110},
                                     {"orders.columns.status", portion(3)}};

zr_api::CustomerRowsRequest query(const PurchasesTab& tab, const zr_core::OrderFilters& filter, std::uint32_t limit) {
  return {tab.customer_code, filter, zr_core::dates::today_iso(), tab.search.query(), limit};
}

Outcome load_rows(PurchasesTab& tab, std::uint32_t limit, const Env& env) {
  // Remembered until the reply comes, when `show` uses it to tell a first page from a longer list.
  tab.limit = limit;
  return fetch<Loaded>(env, tab.page.request, [request = query(tab, tab.filter, limit)](const Backend& backend) {
    return zr_api::orders_customer_rows(backend.api, request);
  });
}

Outcome show(PurchasesTab& tab, Loaded& loaded) {
  // Must come before the reset below, or a late reply to an older request would empty the list.
  if (!tab.page.request.is(loaded.token)) return {};
  // The old rows would pose as the result of the new search or filter. A failed "show more" leaves them.
  if (tab.limit == page_size) tab.page.value.reset();
  // Comes after the reset, which would otherwise throw away the rows just received.
  return receive<Message>(tab.page, loaded);
}

// Needs an open panel. Only the total of the answer is used, so a limit of 1 is enough. The result
// is mapped to the panel's message type, so the count returns through `edit_filter`.
Outcome count_matches(PurchasesTab& tab, const Env& env) {
  auto& draft = tab.panel->draft;
  const auto count = [request = query(tab, draft.filter, 1)](const Backend& backend) {
    return zr_api::orders_customer_rows(backend.api, request).map([](const auto& page) { return page.total; });
  };
  return draft.recount(env, count).map<sheet::Message>();
}

Outcome edit_filter(PurchasesTab& tab, sheet::Message message, const Env& env) {
  // A count can arrive after the panel was closed, and is then dropped.
  if (!tab.panel) return {};
  // The panel updates its own draft and answers with what is left for the tab to do.
  switch (sheet::update(*tab.panel, std::move(message), env.language())) {
    case sheet::Next::Recount: return count_matches(tab, env);
    case sheet::Next::Apply:
      // The filter is moved out before the reset, which destroys the draft that holds it.
      tab.filter = std::move(tab.panel->draft.filter);
      tab.panel.reset();
      return load(tab, env);
    case sheet::Next::Close: tab.panel.reset(); return {};
    default: return {};
  }
}

std::string number_text(const OrderRow& order, const Translations& t) {
  return order.sankhya_order_number ? t("orders.listNumber", {{"number", *order.sankhya_order_number}})
                                    : t("orders.listNoNumber");
}

std::string created_text(const OrderRow& order, const Translations& t) {
  // Converted to local time before the date is taken, as the day can differ: 01:30 UTC on 5 May is
  // still 4 May at UTC-3. A timestamp that cannot be parsed is shown as it came.
  const auto moment = zr_base::clock::parse_timestamp(order.created_at);
  return moment ? zr_core::dates::format_date(zr_base::clock::to_local(*moment).date, t.language()) : order.created_at;
}

Element table_row(const OrderRow& order, const ViewContext& ctx, Action open) {
  return table::pressable_line(
      columns,
      {text(number_text(order, ctx.t)).medium().one_line(), orders::rows::total_text(order.total),
       muted(created_text(order, ctx.t)).one_line(), orders::rows::row_badges(ctx, order, true, Align::Start)},
      std::move(open));
}

Element order_card(const OrderRow& order, const ViewContext& ctx, Action open) {
  return compact_row(number_text(order, ctx.t), created_text(order, ctx.t), order.total,
                     orders::rows::row_badges(ctx, order, true, Align::End))
      .style(style::list_row_button())
      .on_press(std::move(open));
}

// Called only when a page is loaded. The button goes once the rows shown reach the total: with 40
// of 90 it is there, with 90 of 90 it is not.
Element show_more(const PurchasesTab& tab, const Translations& t, const Send<Message>& send) {
  const auto& page = *tab.page.value;
  if (page.items.size() >= page.total) return {};
  const auto grouped = [&](auto count) {
    return zr_core::format::format_number(static_cast<double>(count), t.language(), 0, 0);
  };
  const std::string label =
      t("orders.showMore", {{"shown", grouped(page.items.size())}, {"total", grouped(page.total)}});
  // The next limit is worked out from the rows loaded, so a second press during a load would only
  // ask the same again. The button therefore sends nothing until the load ends.
  return container(button(ButtonVariant::Outline, label, {}, ButtonSize::Compact)
                       .on_press(when(!tab.page.loading(), send(ShowMore{}))))
      .width(fill)
      .center_x();
}

Element listed(const PurchasesTab& tab, const ViewContext& ctx, const Send<Message>& send) {
  if (!tab.page.value) return waiting_or_failed(ctx, tab.page.error, send(Retry{}));
  const auto& page = *tab.page.value;
  // Clearing is offered only if a search or filter was applied. Without one the customer has no
  // orders to bring back.
  if (page.items.empty())
    return no_rows(ctx.t, "customers.detail.purchases",
                   when(!tab.search.applied.empty() || sheet::active_groups(tab.filter) > 0, send(ClearAll{})));
  const bool wide = table::fits(ctx);
  Elements rows;
  // The row and the card take the same arguments, and both open the order by its key.
  for (const OrderRow& order : page.items)
    rows.push_back((wide ? table_row : order_card)(order, ctx, send(OpenOrder{order.key})));
  return column({muted(ctx.t.plural("customers.detail.purchases.count", page.total), 12),
                 wide ? table::whole(columns, ctx.t, std::move(rows)) : column(std::move(rows)).spacing(8),
                 show_more(tab, ctx.t, send)})
      .spacing(12);
}

}  // namespace

Outcome load(PurchasesTab& tab, const Env& env) { return load_rows(tab, page_size, env); }

Outcome update(PurchasesTab& tab, Message message, const Env& env) {
  return match(
      std::move(message), [&](sheet::Message&& inner) { return edit_filter(tab, std::move(inner), env); },
      [&](SearchTyped&& typed) -> Outcome { return tab.search.type(std::move(typed.text)); },
      [&](SearchSettled&& settled) { return tab.search.settle(settled) ? load(tab, env) : Outcome{}; },
      [&](Loaded&& loaded) { return show(tab, loaded); },
      [&](OpenFilters&&) {
        // The panel starts from the applied filter and drops any earlier draft. The count is asked
        // at once, without waiting for a first change.
        tab.panel = sheet::FilterPanel::from_filters(tab.filter, env.language());
        return count_matches(tab, env);
      },
      [&](ClearAll&&) {
        tab.search = {};
        tab.filter = {};
        return load(tab, env) + zr_gui::focus(page_search_id);
      },
      [&](ShowMore&&) {
        if (!tab.page.value) return Outcome{};
        // Based on the rows loaded and not on `tab.limit`, which stays raised after a failed
        // attempt. With one page loaded this asks for two, and after a failure for the same two
        // again.
        return load_rows(tab, static_cast<std::uint32_t>(tab.page.value->items.size()) + page_size, env);
      },
      [&](OpenOrder&& order) -> Outcome {
        // An order key may give no command, and then the press leads nowhere.
        auto command = orders::rows::open_command(order.key);
        if (!command) return {};
        std::visit(
            [&](auto& open) {
              // Not every command need have this field. The test is made at compile time for each
              // alternative, and those without the field are left as they are.
              if constexpr (requires { open.back_to_customer; }) open.back_to_customer = tab.customer_code;
            },
            *command);
        return ask::Go{*command};
      },
      [&](Retry&&) {
        // Without this the old failure would still be shown while the new request runs.
        tab.page.error.reset();
        return load(tab, env);
      });
}

Element view(const PurchasesTab& tab, const ViewContext& ctx, const Send<Message>& send) {
  const bool filtered = sheet::active_groups(tab.filter) > 0;
  const Element search =
      list_search(ctx, ctx.t("customers.detail.purchases.search"), tab.search, send.with<SearchTyped>());
  // A filter in use keeps its button even when no page is loaded, so that it can still be changed.
  const Element filters = filtered || (tab.page.value && tab.page.value->all > 0)
                              ? sheet::open_button(tab.filter, ctx, send(OpenFilters{}))
                              : Element{};
  // It stays after a failed search, so that the search can be changed.
  const bool has_toolbar = tab.page.value || !tab.search.typed.empty() || filtered;
  return column({has_toolbar ? toolbar(search, filters, ctx.width_class == WidthClass::Phone) : Element{},
                 listed(tab, ctx, send)})
      .spacing(12)
      .overlay(tab.panel ? sheet::view(*tab.panel, ctx, send.to<sheet::Message>()) : Element{});
}

}  // namespace zr_desktop::screens::customers::detail::purchases
