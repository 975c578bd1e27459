/*
 * Builds the list page of the orders section from the state it is given, which it only reads: what
 * the user does goes out through `send` or `exits`. The page takes one of two routes. Drafts stand
 * in a page that scrolls whole and has no toolbar, while rows go through `listing`, which learns
 * the room there is and settles whether the head stays in place. Both routes share the header and
 * the tabs, and the filter panel or the legend is laid over either.
 */
#include "zr_core/format.h"
#include "zr_desktop/screens/orders/list_body.h"
#include "zr_desktop/screens/shared/orders/rows.h"

namespace zr_desktop::screens::orders::list {
namespace {

using zr_api::RowsTab;

Element header(const OrderList& list, const ViewContext& ctx, const Send<Message>& send, const Exits& exits) {
  // Each tab counts what it lists. Until the server has answered, or when it could not, its total is unknown: a blank
  // line keeps the count's place rather than a 0 that would pose as the answer.
  const bool known = list.drafts_shown || list.rows.page.has_value();
  // The orders that wait in the outbox are added to the server's total, which lacks them: 40 from
  // the server and 2 queued show as 42.
  const std::size_t count = list.drafts_shown ? list.drafts.size() : list.rows.total() + list.queued.size();
  const std::string total = zr_core::format::format_number(static_cast<double>(count), ctx.language(), 0, 0);
  return page_header(ctx, ctx.t("orders.title"), known ? ctx.t("orders.count", {{"total", total}}) : std::string(" "),
                     {button(ButtonVariant::Outline, ctx.t("legends.menuItem"), Icon::Info, ButtonSize::Compact)
                          .on_press(send(LegendToggled{true})),
                      button(ButtonVariant::Strong, ctx.t("orders.newOrder"), Icon::Plus, ButtonSize::Compact)
                          .on_press(exits.new_order)})
      .padding(4, 0);
}

Element tabs(const OrderList& list, const ViewContext& ctx, const Send<Message>& send) {
  // Drafts are a flag apart from `list.tab`, so a rows tab is marked only while that flag is off;
  // otherwise two tabs could look chosen at once.
  const auto tab = [&](Text key, RowsTab which) {
    return Tab{ctx.t(key), list.tab == which && !list.drafts_shown, send(TabSelected{which})};
  };
  std::vector<Tab> all{tab("orders.tabOrders", RowsTab::Orders)};
  if (!ctx.user.sub_rep_id) all.push_back(tab("orders.tabImported", RowsTab::Imported));
  all.push_back({ctx.t("orders.tabDrafts"), list.drafts_shown, send(ShowDrafts{})});
  return tab_bar(ctx.t, all, "orders-tab");
}

Element toolbar(const OrderList& list, const ViewContext& ctx, const Send<Message>& send) {
  Element search = search_field(ctx.t("orders.searchPlaceholder"), list.search.typed, send.with<SearchTyped>());
  const Element filter = filters::open_button(list.filters, ctx, send(OpenFilters{}));
  // On a phone the two stand one below the other. Elsewhere the container takes the spare width
  // while the search inside it stops at 384, which keeps the filter button at the far end.
  if (ctx.width_class == WidthClass::Phone) return column({search, filter}).spacing(12);
  return row({container(search.max_width(384)).width(fill), filter}).spacing(12).center_y();
}

// An applied search or an active filter is looked at first, on either rows tab, since it may be
// what hides the rows: the user is then offered to clear it rather than told that there are no
// orders.
Element nothing_to_list(const OrderList& list, const ViewContext& ctx, const Send<Message>& send) {
  if (!list.search.applied.empty() || filters::active_groups(list.filters) > 0) {
    return column({empty_state(ctx.t("orders.filters.emptyTitle"), ctx.t("orders.filters.emptyDescription")).padding(0),
                   button(ButtonVariant::Outline, ctx.t("orders.filters.clearAll")).on_press(send(ClearFilters{}))})
        .spacing(20)
        .center_x()
        .padding(32, 16);
  }
  if (list.tab == RowsTab::Imported)
    return empty_state(ctx.t("orders.importedEmptyTitle"), ctx.t("orders.importedEmptyDescription"));
  return muted(ctx.t("orders.empty")).width(fill).center_x().padding(32, 16);
}

// The order of the checks matters. Rows are shown whenever there are some, even beside an error.
// An error comes before the missing page, as a first load that failed has no page either and would
// otherwise seem to be loading still. Only a page that came without rows counts as empty.
Element body(const OrderList& list, const ViewContext& ctx, const Send<Message>& send, const Exits& exits,
             bool scrolls) {
  if (list.row_count() > 0) return rows_body(list, ctx, send, exits, scrolls);
  if (list.rows.error) return failed_state(ctx, *list.rows.error, send(Reload{})).look(style::card);
  if (!list.rows.page) return scrolls ? loading_rows(8, 56, 8).height(fill).clip() : loading_rows(8, 56, 8);
  return card(nothing_to_list(list, ctx, send));
}

struct Shown {
  ViewContext ctx;
  Send<Message> send;
  Exits exits;
};

// The head is built first, as the choice of layout depends on it: if the least room for rows is
// still left beneath it, it stays in place and the rows scroll; if not, as in a low window, the
// whole page scrolls and the rows take their own height.
Element listing(const OrderList& list, const Shown& shown, Size room) {
  const auto& [ctx, send, exits] = shown;
  const Element head =
      column({header(list, ctx, send, exits), tabs(list, ctx, send), toolbar(list, ctx, send)}).spacing(16);
  if (head_leaves_room(ctx, head, room, least_rows_room(ctx)))
    return fixed_page(ctx, column({head, body(list, ctx, send, exits, true)}).spacing(16));
  // The list's own id: it comes back where it was left, and a step back from an order finds it there.
  return scrolling_page(ctx, scroll_id, column({head, body(list, ctx, send, exits, false)}).spacing(16)).keep_offset();
}

// One overlay at most: the filter panel goes before an open legend, and with neither the element
// is empty.
Element overlay(const OrderList& list, const ViewContext& ctx, const Send<Message>& send) {
  if (list.filter_panel) return filters::view(*list.filter_panel, ctx, send.to<filters::Message>());
  if (!list.legend_open) return {};
  return dialog(ctx, {.title = ctx.t("legends.ordersTitle"),
                      .body = legend_list(rows::legend_entries(ctx)),
                      .close = send(LegendToggled{false})});
}

}  // namespace

Element view(const OrderList& list, const ViewContext& ctx, Send<Message> send, const Exits& exits) {
  Element page = list.drafts_shown ? scrolling_page(ctx, "order-drafts",
                                                    column({header(list, ctx, send, exits), tabs(list, ctx, send),
                                                            drafts_body(list, ctx, send, exits)})
                                                        .spacing(16))
                                   : responsive({list, Shown{ctx, send, exits}, listing}).height(fill);
  return titled_page(std::move(page), list.drafts_shown ? "order-drafts" : "orders-page", ctx.t("orders.title"))
      .overlay(overlay(list, ctx, send));
}

}  // namespace zr_desktop::screens::orders::list
