/*
 * Lays out a section's loaded products as cards, table lines or narrow rows, with a footer below
 * and skeletons for the time before the first page. The lines are built on demand by index through
 * Lines, which reads the section's list when a line is needed. The lines in sight are reported
 * back as LinesShown, from which the update code decides which pictures and which further page to
 * load. GridShape is the one source of card sizes for the cards, their skeleton and the least
 * room, so these agree.
 */
#include "zr_desktop/screens/products/rows.h"

#include <fmt/format.h>
#include <cmath>

#include "zr_core/format.h"
#include "zr_desktop/screens/shared/products/display.h"
#include "zr_session/preferences.h"

namespace zr_desktop::screens::products {
namespace {

constexpr float thumbnail_side = 44;
// The window is told one height for all its lines, and each row sets the same constant as its own
// height. The two have to stay equal, or the rows would not sit where the window reckons them.
constexpr float wide_row_height = 64;
constexpr float narrow_row_height = 76;
constexpr float narrow_row_gap = 10;
constexpr float table_header_height = 47;
constexpr float card_gap = 12;
constexpr float least_card_width = 184;
constexpr Look card_look = style::outlined(color::surface, color::border, 16);

// Finds how many cards fit a width and how wide they become. One gap is added to the width because
// n cards have only n - 1 gaps between them. At 800 that gives 812 / 196, so 4 columns of
// floor(812 / 4 - 12) = 191. At 300 only one would fit, but two is the least, each 144 wide.
struct GridShape {
  explicit GridShape(float width)
      : columns(std::max<std::size_t>(2, static_cast<std::size_t>((width + card_gap) / (least_card_width + card_gap)))),
        card_width(std::max(80.0f, std::floor((width + card_gap) / static_cast<float>(columns) - card_gap))) {}

  // The members are initialized in this order and each is worked out from those above it, so they
  // cannot be rearranged.
  std::size_t columns;
  float card_width;
  float picture_side = std::max(card_width - 22, 40.0f);
  // The 110 holds what card_content puts below the picture, 8 + 40 + 16 + 4 + 20 = 88, and its
  // padding of 10 above and below, with 2 left over. A change to those heights has to be made here
  // too. A card 191 wide has a picture of 169 and is 279 high.
  float card_height = picture_side + 110;
};

bool is_grid(const ViewContext& ctx) { return ctx.preferences.products_layout == zr_session::ProductsLayout::Grid; }

// Serves the header and the product lines alike, which is what keeps the columns in line. Only the
// product column stretches; the others have fixed widths, so no content can shift them from one
// line to the next.
Element table_line(Element picture, Element product, Element code, Element unit, Element price,
                   Role cell_role = Role::Cell) {
  const auto cell = [cell_role](Element content, Length width) {
    return container(std::move(content)).width(width).padding(0, 20).role(cell_role);
  };
  return row({container(std::move(picture)).width(76).padding({.left = 20}).role(cell_role),
              cell(std::move(product), fill), cell(std::move(code), 120), cell(std::move(unit), 110),
              container(std::move(price)).width(170).padding({.right = 20}).align_x(Align::End).role(cell_role)})
      .center_y()
      .role(Role::TableRow);
}

// The name, code and price get fixed heights so that a card with a short name is as high as one
// whose name takes two lines, as the window's single line height demands.
Element card_content(Element picture, Element name, Element code, Element price) {
  return column({std::move(picture), space(shrink, 8), name.height(40), code.height(16), space(shrink, 4),
                 price.height(20)})
      .padding(10);
}

/// Builds the lines of a windowed list, after the view has returned.
struct Lines {
  // This is a reference while the context and the sender are copies, so the list has to outlive
  // the built element. The index taken by the methods below is a product's place in this list and
  // must be less than its size.
  const PagedList<zr_api::ProductPage>& list;
  ViewContext ctx;
  Send<Message> send;

  const Product& product(std::size_t index) const { return list[index].product; }
  ShownPrice price(std::size_t index) const { return offered_price(list[index].price, list[index].previous_price); }
  Action open(std::size_t index) const { return send(OpenDetail{product(index).sankhya_product_code}); }

  Element picture(std::size_t index, ImageSize size, float side) const {
    const auto key = picture_key(product(index), size);
    Element shown = product_picture(ctx, key, side, side);
    // A product without a picture key has nothing to enlarge, so its picture gets neither the
    // label nor the press, just as when the preference is off.
    if (!key || !ctx.preferences.enlarge_pictures) return shown;
    return shown.label(ctx.t("products.detail.zoomOf", {{"product", product(index).name}}))
        .on_press(send(OpenShare{index}));
  }

  // The id is made from the product's code rather than its index, so it still names the same
  // product after the list has been loaded anew and can be given the focus again.
  Element wide(std::size_t index) const {
    const Product& shown = product(index);
    return table_line(picture(index, ImageSize::Small, thumbnail_side),
                      row({text(shown.name).medium().lines(2), mark_badges(ctx, shown)}).spacing(8).center_y(),
                      muted(std::to_string(shown.sankhya_product_code)).one_line(),
                      muted(shown.unit.value_or("—")).one_line(), price_block(ctx, price(index)))
        .height(wide_row_height)
        .style(style::row_button(color::subtle, color::hover))
        .on_press(open(index))
        .id(row_id(product(index).sankhya_product_code));
  }

  Element narrow(std::size_t index) const {
    const Product& shown = product(index);
    const Element names =
        column({text(shown.name).medium().lines(2), muted(code_text(shown.sankhya_product_code), 12)}).spacing(2);
    return row({picture(index, ImageSize::Small, thumbnail_side), container(names).width(fill),
                mark_badges(ctx, shown, {.labelled = ctx.width_class != WidthClass::Phone}),
                price_block(ctx, price(index))})
        .spacing(12)
        .center_y()
        .height(narrow_row_height)
        .padding(0, 16)
        .style(style::raised_card_button(color::subtle, color::hover))
        .role(Role::ListItem)
        .on_press(open(index))
        .id(row_id(product(index).sankhya_product_code));
  }

  Element card(std::size_t index, const GridShape& shape) const {
    const Product& shown = product(index);
    // Only a card with both marks can run short of room for their labels. It needs 184 + 24 = 208,
    // so at 191 wide a product that is both launch and outlet gets its badges without labels,
    // while one with a single mark keeps them.
    const bool has_room = !(shown.is_launch && shown.is_outlet) || shape.card_width >= least_card_width + 24;
    const Element marks = mark_badges(ctx, shown, {.labelled = has_room});
    const Element image = picture(index, ImageSize::Medium, shape.picture_side);
    return card_content(marks ? stack({image, container(marks).padding(6)}) : image, text(shown.name).medium().lines(2),
                        muted(code_text(shown.sankhya_product_code), 12), price_line(ctx, price(index)))
        .width(shape.card_width)
        .look(card_look)
        .role(Role::ListItem)
        .on_press(open(index))
        .id(row_id(product(index).sankhya_product_code));
  }

  Element cards(std::size_t line, const GridShape& shape) const {
    Element cards = row().spacing(card_gap);
    const std::size_t end = std::min((line + 1) * shape.columns, list.size());
    for (std::size_t index = line * shape.columns; index < end; ++index) cards.push(card(index, shape));
    return cards;
  }

  /// The id tells one layout's lines from another's, so that a change of layout reports what is then in sight.
  Element window(std::string id, std::size_t columns, float height, Builder<std::size_t> build) const {
    // Both divisions round up so that a partly filled last line counts: in 4 columns, 50 loaded of
    // 130 products make 13 lines of 33. The columns travel with the report because its receiver
    // has to turn lines back into products.
    return windowed((list.size() + columns - 1) / columns, height, std::move(build))
        .counted((list.total() + columns - 1) / columns)
        .counted_in_lines(list.total(), columns)
        .id(std::move(id))
        .on_visible(send.with<LinesShown>(columns));
  }
};

Element footer(const PagedList<zr_api::ProductPage>& list, const ViewContext& ctx) {
  // Once all is loaded, the count gives way to a plain gap below the last line.
  if (!list.has_more && !list.loading()) return space(shrink, 24);
  const auto number = [&](std::size_t value) {
    return zr_core::format::format_number(static_cast<double>(value), ctx.language(), 0, 0);
  };
  return muted(ctx.t("products.showing", {{"shown", number(list.size())}, {"total", number(list.total())}}), 12)
      .width(fill)
      .center_x()
      .padding(16, 0);
}

// Needs a loaded page, as it reads the price table from it without a test. The table's code stands
// in for its name while the options are not loaded, or when they give that table no name.
std::string price_heading(const ProductsSection& section, const Translations& t) {
  const auto& code = section.list.page->price_table;
  if (!code) return t("products.columns.price");
  std::string name = *code;
  if (section.options.value)
    for (const auto& table : section.options.value->price_tables)
      if (table.code == *code && table.name) name = *table.name;
  return t("products.columns.priceOn", {{"table", name}});
}

Element table_header(const ProductsSection& section, const ViewContext& ctx) {
  const auto title = [](Text label) { return muted(label, 12).medium().one_line(); };
  return table_line(space(), title(ctx.t("products.columns.product")), title(ctx.t("products.columns.code")),
                    title(ctx.t("products.columns.unit")),
                    title(price_heading(section, ctx.t)).lines(2).align_x(Align::End), Role::ColumnHeader)
      .height(table_header_height)
      .look(style::top_card);
}

// Bar and space share the width in twelfths, so 7 gives a bar of seven parts and a gap of five.
Element skeleton_bar(int twelfths, float height) {
  return row({panel(portion(twelfths), height, 6), space(portion(12 - twelfths))}).center_y();
}

// Uses the same shape and card_content as the real cards, so the cards have the same size and
// place when the products replace it. It draws two lines of them.
Element grid_skeleton(Size room) {
  const GridShape shape(room.width);
  const Element card = card_content(panel(shape.picture_side, shape.picture_side, 12),
                                    column({skeleton_bar(11, 14), skeleton_bar(7, 14)}).spacing(6).center_y(),
                                    skeleton_bar(4, 12), skeleton_bar(6, 14))
                           .width(shape.card_width)
                           .look(card_look);
  return column(Elements(2, row(Elements(shape.columns, card)).spacing(card_gap))).spacing(card_gap);
}

/// As many cards to a line as the room holds.
Element card_lines(const Lines& lines, Size room) {
  // A builder is handed only its data and a line number, so the shape that was worked out from the
  // room has to travel along with the lines.
  struct Cards {
    Lines lines;
    GridShape shape;
  };
  const auto build = [](const Cards& cards, std::size_t line) { return cards.lines.cards(line, cards.shape); };
  const GridShape shape(room.width);
  return lines
      .window(fmt::format("product-cards-{}", shape.columns), shape.columns, shape.card_height,
              {Cards{lines, shape}, build})
      .spacing(card_gap)
      .role(Role::List)
      .label(lines.ctx.t("nav.products"));
}

Element narrow_line(const Lines& lines, std::size_t index) { return lines.narrow(index); }
Element wide_line(const Lines& lines, std::size_t index) { return lines.wide(index); }

}  // namespace

// Narrow rows come to 3 * (76 + 10) = 258. The table comes to 47 + 1 + 3 * 64 = 240, where the 1
// is the rule under its header. A grid goes by the content width, as no measured room is at hand
// here.
float least_rows_room(const ViewContext& ctx) {
  constexpr float rows = 3;
  if (is_grid(ctx)) return GridShape(ctx.content_width).card_height + card_gap;
  if (ctx.width_class < WidthClass::Large) return rows * (narrow_row_height + narrow_row_gap);
  return table_header_height + 1 + rows * wide_row_height;
}

Element rows_view(const ProductsSection& section, const ViewContext& ctx, const Send<Message>& send, bool scrolls) {
  const Lines lines{section.list, ctx, send};
  // The footer is put inside the scrolled part, so it comes into sight after the last line. The id
  // is the one that reloading and changing the layout scroll to; it is set only when the list
  // scrolls by itself.
  const auto scrolling = [&](Element body) {
    const Element shown = column({std::move(body), footer(section.list, ctx)});
    return scrolls ? scroll(with_toast_room(shown)).height(fill).id(list_id).keep_offset() : shown;
  };
  // The columns depend on the room the grid really gets, so its lines are built from the measured
  // size rather than from the window's width class.
  if (is_grid(ctx)) return scrolling(responsive({lines, card_lines}));
  if (ctx.width_class < WidthClass::Large)
    return scrolling(lines.window("product-rows", 1, narrow_row_height, {lines, narrow_line})
                         .spacing(narrow_row_gap)
                         .role(Role::List)
                         .label(ctx.t("nav.products")));
  const Element table = lines.window("product-table", 1, wide_row_height, {lines, wide_line});
  // The bar lies over the rows' right padding, as no words stand there, so that the columns line up under the header
  // that stays above them rather than 10 px to the left of it.
  Element rows = scrolling(container(table).look(style::bottom_card));
  if (scrolls) rows.scrollbar_over_content();
  return column({table_header(section, ctx), rule(color::border), rows}).role(Role::Table);
}

Element rows_skeleton(const ViewContext& ctx, bool scrolls) {
  Element bars = container(is_grid(ctx) ? responsive(grid_skeleton) : loading_rows(8, 56));
  // The bars do not adapt their number to the room, so what goes beyond its height is cut off.
  return scrolls ? bars.height(fill).clip() : bars;
}

}  // namespace zr_desktop::screens::products
