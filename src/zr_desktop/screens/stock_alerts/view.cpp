/*
 * Draws the stock alerts: a head with the way back, the title, the kinds and the day, above the
 * list itself. `view` gives nothing without a filter. Otherwise `listing` looks at the room it
 * gets and either keeps the head fixed while the entries scroll, or lets the page scroll whole,
 * and `body` builds the list to suit. The entries come from `listed`, filtered and sorted
 * beforehand, and presses go back as messages.
 */
#include "zr_desktop/screens/shared/page.h"

#include <fmt/format.h>
#include "zr_desktop/screens/stock_alerts/state.h"

namespace zr_desktop::screens::stock_alerts {
namespace {

using enum StockAlertKind;

// Shared by the entries, the windowed list and the loading rows. An entry of another height would
// no longer match the height given to `windowed`.
constexpr float row_height = 72;
constexpr float row_gap = 8;
constexpr float page_gap = 12;

std::string kind_label(const Translations& t, StockAlertKind kind) {
  return t(fmt::format("stockAlerts.kind.{}", zr_base::enum_name(kind)));
}

Look kind_look(StockAlertKind kind) {
  // Launch has no case of its own and takes the default look.
  switch (kind) {
    case Restock: return style::chip(color::primary_text, color::success_soft);
    case Low: return style::chip(color::on_muted, color::muted);
    case SoldOut: return style::chip(color::danger, color::danger_soft);
    case Outlet: return style::chip(color::on_strong, color::strong);
    default: return style::chip(color::on_primary, color::primary);
  }
}

Element kind_chips(const Filter& filter, const ViewContext& ctx, const Send<Message>& send) {
  // The first tab sends a KindChosen without a kind, and is the selected one while the filter has
  // none.
  std::vector<Tab> tabs{{ctx.t("stockAlerts.all"), !filter.kind, send(KindChosen{})}};
  // The kinds are listed by hand, in the order of the tabs: a new kind gets no tab until it is
  // added here.
  for (const auto kind : {Restock, Low, SoldOut, Launch, Outlet})
    tabs.push_back({kind_label(ctx.t, kind), filter.kind == kind, send(KindChosen{kind})});
  return tab_bar(ctx.t, tabs);
}

std::string day_line(const Filter& filter, const ViewContext& ctx) {
  // Without a day the line speaks of the whole period held. Choosing a kind leads here too, since
  // it drops the day.
  if (!filter.day) return ctx.t("stockAlerts.lastDays");
  return ctx.t("stockAlerts.onDay", {{"date", zr_core::dates::format_date(*filter.day, ctx.language())}});
}

Element alert_row(const StockAlerts& state, const Alert& alert, const ViewContext& ctx, const Send<Message>& send) {
  const std::int64_t code = alert.codigo_produto;
  // The branch is named only where the context has more than one, as it would otherwise be the
  // same on each entry.
  const std::string code_line = ctx.branches.size() > 1
                                    ? fmt::format("#{} · {}", code, zr_base::enum_name(alert.branch))
                                    : fmt::format("#{}", code);
  const bool narrow = ctx.width_class == WidthClass::Phone;
  // Two lines at size 14 on a phone, or one at 16, must fit with the code line into the fixed row
  // height.
  const Element name = text(state.product_name(code)).size(narrow ? 14 : 16).medium().lines(narrow ? 2 : 1);
  const Element kind = text(kind_label(ctx.t, alert.kind)).size(12).medium().padding(2, 10).look(kind_look(alert.kind));
  Element entry = row({product_picture(ctx, state.picture_key(code), 44, 44),
                       column({name, muted(code_line, narrow ? 12 : 14).one_line()}).width(fill), kind})
                      .spacing(12)
                      .center_y()
                      .height(row_height)
                      .padding(0, 16)
                      .style(style::raised_card_button(color::subtle, color::hover))
                      .role(Role::ListItem);
  // An entry can be pressed only once its product has been found; until then, or when the code has
  // no product, it is plain.
  return state.product(code) ? entry.on_press(send(OpenProduct{code})) : entry;
}

/// Below the page's head: three entries.
float least_rows_room() {
  // 3 * (72 + 8) = 240, each entry counted with its gap.
  constexpr float rows = 3;
  return rows * (row_height + row_gap);
}

/// The entries fill the room they are given and scroll, or, where the page scrolls whole, take the height of their
/// rows.
Element body(const StockAlerts& state, const ViewContext& ctx, const Send<Message>& send, bool scrolls) {
  // Checked before the empty list: until the first pull has been applied, having no entries does
  // not mean that there are no alerts.
  if (!state.loaded) return scrolls ? loading_rows(6, row_height).height(fill).clip() : loading_rows(6, row_height);
  if (state.listed.empty())
    return card(empty_state(ctx.t("stockAlerts.emptyTitle"), ctx.t("stockAlerts.emptyDescription")));
  struct Shown {
    ViewContext ctx;
    Send<Message> send;
  };
  // The index is a place in `listed`, the same numbering by which RowsShown comes back and
  // `ask_pictures` picks its keys.
  const auto build = [](const StockAlerts& state, const Shown& shown, std::size_t index) {
    return alert_row(state, state.listed[index], shown.ctx, shown.send);
  };
  const Element rows = windowed(state.listed.size(), row_height, {state, Shown{ctx, send}, build})
                           .spacing(row_gap)
                           .on_visible(send.with<RowsShown>())
                           .label(ctx.t("stockAlerts.title"))
                           .role(Role::List);
  const Element shown = container(rows).padding({.bottom = 24});
  // `open` scrolls to this id. Where the page scrolls whole, the page carries it instead, so the
  // jump to the top works in both layouts.
  return scrolls ? scroll(with_toast_room(shown)).height(fill).id(list_id) : shown;
}

struct Shown {
  ViewContext ctx;
  Send<Message> send;
};

Element listing(const StockAlerts& state, const Shown& shown, Size room) {
  const auto& [ctx, send] = shown;
  // The filter is read without a check here and below, which holds because `view` asks for the
  // listing only when there is one.
  const Element head = column({back_link(ctx.t("products.title"), send(Close{})),
                               heading(ctx.t("stockAlerts.title"), 20).role(Role::Heading),
                               kind_chips(*state.filter, ctx, send), muted(day_line(*state.filter, ctx))})
                           .spacing(page_gap);
  // The head stays fixed only where three entries still fit below it; on a lower window it scrolls
  // away with the list.
  if (head_leaves_room(ctx, head, room, least_rows_room(), page_gap))
    return fixed_page(ctx, column({head, body(state, ctx, send, true)}).spacing(page_gap));
  // The list's own id: a chosen kind starts it again at its top.
  return scrolling_page(ctx, list_id, column({head, body(state, ctx, send, false)}).spacing(page_gap));
}

}  // namespace

Element view(const StockAlerts& state, const ViewContext& ctx, const Send<Message>& send) {
  if (!state.filter) return {};
  // The layout is chosen inside `responsive`, because `listing` needs the size of the room to
  // decide.
  return responsive({state, Shown{ctx, send}, listing}).height(fill);
}

}  // namespace zr_desktop::screens::stock_alerts
