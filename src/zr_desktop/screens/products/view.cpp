/*
 * Turns the state of the products section into the elements of its screen and changes nothing
 * itself: a press goes out as a message through `send`. `view` chooses between an open product's
 * detail, which takes the whole screen, and the listing, which waits for `responsive` to tell it
 * the room it has. The listing puts the header and the controls above a body that is rows, an
 * error, an empty card or a skeleton, and lets either the body or the whole page scroll. The
 * filters, the legend or the share layer then go over that page.
 */
#include "zr_core/format.h"

#include <fmt/format.h>
#include "zr_desktop/screens/products/rows.h"
#include "zr_desktop/screens/shared/products/display.h"
#include "zr_desktop/screens/shared/toolbar.h"
#include "zr_session/preferences.h"

namespace zr_desktop::screens::products {
namespace {

Element outline_button(Text label, std::optional<Icon> lead, Action action) {
  return button(ButtonVariant::Outline, label, lead, ButtonSize::Compact).on_press(std::move(action));
}

Element header(const ProductsSection& section, const ViewContext& ctx, const Send<Message>& send) {
  return page_header(ctx, ctx.t("products.title"), count_words(section.list, ctx.t),
                     {outline_button(ctx.t("legends.menuItem"), Icon::Info, send(ShowLegend{true})),
                      outline_button(ctx.t("stockAlerts.title"), Icon::PackageCheck, send(OpenStockAlerts{}))});
}

Element controls(const ProductsSection& section, const ViewContext& ctx, const Send<Message>& send) {
  const bool is_grid = ctx.preferences.products_layout == zr_session::ProductsLayout::Grid;
  // The icon and the tooltip show where a press leads, while the label and the checked state tell
  // what is on. With the grid showing, the tooltip says list and the toggle still reads as the
  // grid, checked.
  const std::string other_layout = ctx.t(is_grid ? "products.layout.list" : "products.layout.grid");
  // To a screen reader it is one toggle, on while the grid shows, rather than a button renamed under the focus, whose
  // new name would not be heard.
  const Element layout = icon_button(ButtonVariant::Outline, is_grid ? Icon::List : Icon::Grid, 16)
                             .label(ctx.t("products.layout.grid"))
                             .checked(is_grid)
                             .tooltip(tip(other_layout))
                             .on_press(send(ToggleLayout{}));
  const Element filter = counted_chip(Icon::Sliders, ctx.t("products.filters.button"),
                                      filters::count_set(section.filter), send(OpenFilters{}));
  const bool stacked = ctx.width_class == WidthClass::Phone;
  // The index must lie within the loaded list. The message carries the product's code rather than
  // its place, so it still means the same product if the list changes before the message is
  // handled.
  const auto open = [&](std::size_t index) {
    return send(OpenDetail{section.list[index].product.sankhya_product_code});
  };
  return toolbar(list_search(ctx, ctx.t("products.searchPlaceholder"), section.search, send.with<SearchTyped>(),
                             only_result(section.search, section.list, open)),
                 row({stacked ? spacer() : Element{}, filter, layout}).spacing(8), stacked);
}

Element empty_card(const ProductsSection& section, const ViewContext& ctx, const Send<Message>& send) {
  // An empty list of branches counts only once there is an account. It also comes before the
  // search and the filters: with no branches and a search typed, the card tells of the branches
  // and offers no button, since clearing the search would bring no rows.
  const bool no_branches = ctx.account && ctx.branches.empty();
  const bool narrowed = !no_branches && (section.search.query() || filters::count_set(section.filter) > 0);
  const Text key = no_branches ? "common.noBranches" : narrowed ? "products.filters.empty" : "products.empty";
  return column({muted(ctx.t(key)).center_x(),
                 narrowed ? outline_button(ctx.t("products.filters.clearAll"), {}, send(ClearAll{})) : Element{}})
      .spacing(12)
      .center_x()
      .width(fill)
      .padding(32, 16)
      .look(style::card);
}

// The order of the checks matters. Rows at hand are shown even if an error is set beside them, and
// the error is shown in full only when there are none. With neither, a page that has come means an
// empty result, and no page means that the answer is still awaited, hence the skeleton.
Element body(const ProductsSection& section, const ViewContext& ctx, const Send<Message>& send, bool scrolls) {
  if (section.list.size() > 0) return rows_view(section, ctx, send, scrolls);
  if (section.list.error) return failed_state(ctx, *section.list.error, send(Reload{})).look(style::card);
  return section.list.page ? empty_card(section, ctx, send) : rows_skeleton(ctx, scrolls);
}

// `responsive` hands `listing` one value beside the section and the room, so the context and the
// sender travel together.
struct Shown {
  ViewContext ctx;
  Send<Message> send;
};

Element listing(const ProductsSection& section, const Shown& shown, Size room) {
  const auto& [ctx, send] = shown;
  // Built before the layout is chosen, because its own size decides it: if enough room for the
  // least rows is left under it, it stays put and the body scrolls, otherwise everything scrolls
  // as one page. The flag given to `body` must agree with the page around it.
  const Element head = column({header(section, ctx, send), controls(section, ctx, send)}).spacing(16);
  if (head_leaves_room(ctx, head, room, least_rows_room(ctx)))
    return fixed_page(ctx, column({head, body(section, ctx, send, true)}).spacing(16));
  // The list's own id: it comes back where it was left, and a new search starts it again at its top.
  return scrolling_page(ctx, list_id, column({head, body(section, ctx, send, false)}).spacing(16)).keep_offset();
}

Element legend_dialog(const ViewContext& ctx, const Send<Message>& send) {
  std::vector<LegendEntry> entries;
  // The entries follow the enumeration, so a new mark appears here by itself but needs a text
  // under `legends.<name>Desc`. The badge goes unlabelled because the mark's name stands beside
  // it.
  for (const auto mark : zr_base::enum_values<ProductMark>())
    entries.push_back({mark_badge(ctx, mark, {.large = true, .labelled = false}), mark_label(ctx.t, mark),
                       ctx.t(fmt::format("legends.{}Desc", zr_base::enum_name(mark)))});
  return dialog(
      ctx, {.title = ctx.t("legends.productsTitle"), .body = legend_list(entries), .close = send(ShowLegend{false})});
}

}  // namespace

Element view(const ProductsSection& section, const ViewContext& ctx, const Send<Message>& send) {
  if (section.detail) return detail::view(*section.detail, ctx, send.to<detail::Message>(), send(CloseDetail{}));
  Element page = titled_page(responsive({section, Shown{ctx, send}, listing}).height(fill), "products-page",
                             ctx.t("products.title"));
  // If the legend is open as well, the panel wins and the legend is not drawn.
  if (section.panel)
    return page.overlay(filters::view(*section.panel, section.options.value, ctx, send.to<filters::Message>()));
  if (section.legend_open) return page.overlay(legend_dialog(ctx, send));
  return product_share::over(std::move(page), section.share, ctx, send.to<product_share::Message>());
}

}  // namespace zr_desktop::screens::products
