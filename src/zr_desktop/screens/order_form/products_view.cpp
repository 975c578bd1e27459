/*
 * Draws the products step: the search row, a note on the last scan, the tiles and a footer to load
 * more or try again. It only reads the form, and each press or typed text goes out as a message.
 * Real and placeholder tiles share one frame of fixed measures, so the layout keeps its shape when
 * the first page arrives. `products_view` checks for a branch first, and the functions below it
 * rely on that.
 */
#include <algorithm>

#include "zr_core/format.h"
#include "zr_core/order_lines.h"
#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/view.h"
#include "zr_desktop/screens/shared/products/display.h"
#include "zr_session/preferences.h"
#include "zr_ui/components/banner.h"

namespace zr_desktop::screens::order_form {
namespace {

using zr_api::ProductRow;

// Used between columns by the grid and between rows by the long list, so both gaps are equal.
constexpr float tile_spacing = 12;
constexpr float picture_side = 56;

bool is_narrow(const ViewContext& ctx) { return ctx.width_class == WidthClass::Phone; }
std::size_t tile_columns(const ViewContext& ctx) { return ctx.width_class == WidthClass::Huge ? 2 : 1; }
// Follows from `tile_frame`: text slots of 40, 24 and 16 make 80, and padding of 12 above and
// below makes 104. A narrow tile adds 8 of spacing and a control 40 high, which makes 152. The
// figures must change together, as the list lays out its rows by this height.
float tile_height(const ViewContext& ctx) { return is_narrow(ctx) ? 152 : 104; }

/// In a narrow window the control goes under the rest.
Element tile_frame(Element picture, Element name, Element price, Element code, Element control,
                   const ViewContext& ctx) {
  // Fixed and clipped, so that a long name or many badges cannot make one tile higher than the row
  // height allows.
  const auto slot = [](Element content, float height) {
    return container(std::move(content)).width(fill).height(height).center_y().clip();
  };
  Element about = row({std::move(picture),
                       column({slot(std::move(name), 40), slot(std::move(price), 24), slot(std::move(code), 16)})})
                      .spacing(12)
                      .center_y();
  Element tile = is_narrow(ctx) ? column({about, std::move(control)}).spacing(8).align_x(Align::End)
                                : about.push(std::move(control));
  return tile.padding(12).look(style::outlined(color::surface, color::border, 16));
}

Element placeholder_tile(const ViewContext& ctx) {
  // The bar takes its twelfths of the width and an empty space takes the rest: 7 leaves 5.
  const auto bar = [](float twelfths, float height) {
    return row({panel(portion(twelfths), height, 6), space(portion(12 - twelfths))});
  };
  // Two bars of 14 with 6 between them are 34 high and fit the name's slot of 40.
  return tile_frame(panel(picture_side, picture_side, 12), column({bar(11, 14), bar(7, 14)}).spacing(6), bar(4, 14),
                    bar(3, 12), row({panel(40, 40, pill), panel(56, 40, pill), panel(40, 40, pill)}).spacing(6), ctx);
}

// On a phone the badges go without their labels.
Element price_and_marks(const ProductRow& item, const ViewContext& ctx) {
  const Element price = has_price(item)
                            ? products::price_line(ctx, zr_core::product::shown_price(item.price, item.previous_price))
                            : danger_text(ctx.t("orders.form.noPrice")).size(12).semibold();
  return row({price, products::mark_badges(ctx, item.product, {.labelled = !is_narrow(ctx)})}).spacing(8).center_y();
}

// The same choice as in `price_and_marks`, but as plain text for the quantity input. The price can
// be read here because `has_price` demands a value.
std::string price_words(const ProductRow& item, const Translations& t) {
  return has_price(item) ? zr_core::format::format_money(*item.price) : t("orders.form.noPrice");
}

Element product_tile(const OrderForm& form, const ProductRow& item, const ViewContext& ctx, const Send<Message>& send) {
  const ProductCode code = item.product.sankhya_product_code;
  Element picture = product_picture(ctx, picture_of(item), picture_side, picture_side);
  // The picture opens the larger view only when there is one and the user's preference allows it.
  // It is left out of the Tab order, so the keyboard does not stop twice on each tile.
  if (picture_of(item) && ctx.preferences.enlarge_pictures)
    picture.id("picture-" + std::to_string(code))
        .label(item.product.name)
        .skip_focus()
        .on_press(send(ShareProduct{code}));
  // A branch missing from the product's stock counts as zero, which makes the maximum that of an
  // empty stock.
  const auto maximum = zr_core::order_lines::stock_limit(stock_in(item, *form.order.branch).value_or(0));
  return tile_frame(
      picture, text(item.product.name).medium().lines(2), price_and_marks(item, ctx), muted(std::to_string(code), 12),
      quantity_input(form, code, item.product.name, price_words(item, ctx.t), maximum, !has_price(item), ctx, send),
      ctx);
}

/// The products of one row of tiles.
auto row_items(const PagedList<zr_api::ProductPage>& list, std::size_t columns, std::size_t index) {
  // With 5 products in 2 columns, row 2 starts at 4 and holds min(2, 5 - 4) = 1. The index must be
  // below the number of rows, since the subtraction is unsigned and would wrap.
  const std::size_t first = index * columns;
  return std::span(list.page->items).subspan(first, std::min(columns, list.size() - first));
}

Element tiles(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  const auto& list = form.products.list;
  const std::size_t columns = tile_columns(ctx);
  const auto items_of = [&list, columns](std::size_t index) { return row_items(list, columns, index); };
  // Notes under the quantity need room beyond the fixed height, so a row holding such a tile is
  // reported as one that may be taller.
  const auto is_warned = [&form](const ProductRow& item) {
    return has_notes_under_quantity(form, item.product.sankhya_product_code);
  };
  struct Shown {
    ViewContext ctx;
    Send<Message> send;
    std::size_t columns;
  };
  // Captures nothing: the form and `Shown` are handed to it for each row, so whatever else a tile
  // needs has to be added to `Shown`.
  const auto build_row = [](const OrderForm& form, const Shown& shown, std::size_t index) {
    Elements cells;
    for (const auto& item : row_items(form.products.list, shown.columns, index))
      cells.push_back(product_tile(form, item, shown.ctx, shown.send));
    return grid(std::move(cells), shown.columns, tile_spacing);
  };
  // Rounded up so that a last row that is not full still counts: 5 products in 2 columns give (5 +
  // 1) / 2 = 3 rows.
  return long_list({.count = (list.size() + columns - 1) / columns,
                    .row_height = tile_height(ctx),
                    .spacing = tile_spacing,
                    .may_be_taller = [=](std::size_t index) { return std::ranges::any_of(items_of(index), is_warned); },
                    .build_row = {form, Shown{ctx, send, columns}, build_row}});
}

// The order of the cases matters. Rows already loaded stay in view when a later page fails; a
// failure without rows leaves the area empty, as the footer tells of it; placeholders stand only
// until the first answer. What remains is a page without products, worded by whether a search is
// applied.
Element product_area(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  constexpr std::size_t placeholders = 8;
  const ProductsStep& step = form.products;
  if (step.list.size() > 0) return tiles(form, ctx, send);
  if (step.list.error) return {};
  if (!step.list.page) return grid(Elements(placeholders, placeholder_tile(ctx)), tile_columns(ctx), tile_spacing);
  // Said as it comes, as the empty states of the lists are: the field being typed in keeps the focus.
  if (!step.search.applied.empty()) return muted(ctx.t("products.filters.empty")).padding(24, 0).role(Role::Alert);
  return muted(ctx.t("orders.form.noProducts", {{"branch", branch_code(*form.order.branch)}}))
      .padding(24, 0)
      .role(Role::Alert);
}

// The error comes first because trying again sends the same message as loading more. While a page
// is loading the button stays in place but cannot be pressed.
Element list_footer(const ProductsStep& step, const ViewContext& ctx, const Send<Message>& send) {
  if (step.list.error) return failed_state(ctx, *step.list.error, send(LoadMoreProducts{}));
  if (!step.list.has_more) return {};
  return container(button(ButtonVariant::Outline, ctx.t("orders.form.loadMore"), {}, ButtonSize::Compact)
                       .on_press(when(!step.list.loading(), send(LoadMoreProducts{}))))
      .width(fill)
      .center_x();
}

Element search_row(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  const Element field = search_field(ctx.t("orders.form.searchProducts"), form.products.search.typed,
                                     send.with<SearchTyped>(), send(SearchSubmitted{}))
                            .max_width(384);
  // Shows the branch that the stock is read for, and leads back to the step where it is required.
  const Element chip = button(ButtonVariant::Outline, branch_code(*form.order.branch), Icon::Store, ButtonSize::Compact)
                           .on_press(send(GoToStep{FormStep::Terms}));
  return row({container(field).width(fill), chip}).spacing(12).center_y();
}

Element search_note(const ProductsStep& step, const Translations& t) {
  namespace banner = zr_ui::components::banner;
  // A failed scan takes precedence over the note about searching by barcode.
  if (step.scan_not_found)
    return banner::view({.severity = banner::Severity::Warning,
                         .title = t("scanner.notFoundTitle"),
                         .body = t("scanner.notFoundDescription", {{"code", *step.scan_not_found}})});
  return step.list.page && step.list.page->by_barcode ? muted(t("orders.form.searchingByBarcode"), 12) : Element{};
}

/// How many the search found, for a screen reader alone: the step shows no count, and the field being typed in keeps
/// the focus. Nothing is said before the first page, and an empty list says so by itself.
Element found_words(const ProductsStep& step, const Translations& t) {
  // Without rows the text is empty but the element remains, so the status is already in place when
  // the first count arrives.
  return text(step.list.size() > 0 ? products::count_words(step.list, t) : std::string())
      .one_line()
      .width(0)
      .height(0)
      .clip()
      .role(Role::Status);
}

}  // namespace

Element products_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  // The search row, the tiles and the empty state all read the branch without checking it again.
  if (!form.order.branch) return {};
  const auto hint = ctx.t("orders.form.steps.productsHint", {{"branch", branch_code(*form.order.branch)}});
  // The unseen count is stacked on the search row; as a child of the column it would add a gap of
  // 12 of its own.
  return column({step_header(ctx.t("orders.form.steps.productsTitle"), hint),
                 stack({search_row(form, ctx, send), found_words(form.products, ctx.t)}),
                 search_note(form.products, ctx.t), product_area(form, ctx, send),
                 list_footer(form.products, ctx, send)})
      .spacing(12);
}

}  // namespace zr_desktop::screens::order_form
