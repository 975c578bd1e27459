/*
 * Draws a product's page from its loaded data: picture and classifications on one side, prices,
 * technical sheet and description on the other. view chooses between the content, a failure and a
 * placeholder, and lays the zoomed picture over the page when asked. Prices start with a headline
 * for the default table, or for the first row if that table has none, and the remaining rows
 * follow. Optional data that is absent is mostly left out rather than shown empty. Nothing here
 * changes the state; buttons send messages.
 */
#include "zr_base/text.h"

#include <fmt/format.h>
#include "zr_core/classifications.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/products/detail.h"
#include "zr_desktop/screens/shared/products/display.h"
#include "zr_desktop/screens/shared/words.h"

namespace zr_desktop::screens::products::detail {
namespace {

namespace texts = zr_base::text;
using zr_api::ProductDetail;
using zr_api::TablePrice;

// The character limit decides whether a description is shortened at all; the line limit then only
// trims one that is already too long.
constexpr std::size_t short_description_chars = 240;
constexpr std::size_t short_description_lines = 4;

Element failure_card(const ViewContext& ctx, ApiErrorClass error, const Send<Message>& send) {
  // An error that asking again would not cure is told as a product not found, without a retry
  // button.
  if (!worth_retrying(error))
    return card(empty_state(ctx.t("products.detail.notFound"), ctx.t("products.detail.notFoundDescription")));
  return card(failed_state(ctx, error, send(Retry{})));
}

Element header(const Product& product, const ViewContext& ctx, const Send<Message>& send) {
  return page_header(
      ctx, product.name,
      joined({code_text(product.sankhya_product_code), product.unit.value_or(""), product.brand.value_or("")}),
      {button(ButtonVariant::Outline, ctx.t("products.copy"), Icon::Copy, ButtonSize::Compact).on_press(send(Copy{}))});
}

// The order of the calls matters: tip reads the label before the later call moves it away.
Element picture_button(Icon shown, std::string label, Action action) {
  return button(icon(shown, 16))
      .square(36)
      .style(style::floating_button)
      .tooltip(tip(label))
      .label(std::move(label))
      .on_press(std::move(action));
}

Element picture_block(const Product& product, const ViewContext& ctx, const Send<Message>& send) {
  const float height = ctx.width_class >= WidthClass::Large ? 400 : 320;
  const auto key = picture_key(product, ImageSize::Large);
  // Two cases share this block: without a key the product has no picture and the text says so,
  // while a picture known to be missing shows the icon alone.
  if (!key || ctx.images.is_missing(*key))
    return column({icon(Icon::NoPicture, 32, color::muted_text),
                   key ? Element{} : muted(ctx.t("products.detail.noImage"))})
        .spacing(6)
        .center()
        .width(fill)
        .height(height)
        .background(color::subtle, 12);

  // While its own size loads, the smaller one that the list or the grid has drawn stands in, else the bare backdrop.
  const Picture* held = nullptr;
  // Runs from the largest size down, and !held keeps the first picture found from being replaced
  // by a smaller one. Sizes without a key are passed over.
  for (const auto size : {ImageSize::Large, ImageSize::Medium, ImageSize::Small})
    if (const auto sized = picture_key(product, size); !held && sized) held = ctx.images.handle(*sized);
  Element drawn = held ? picture(*held).color(color::picture_backdrop) : Element(space(fill, fill));
  // The 48 taken off is the padding of 24 above and below, so the block keeps its full height: 400
  // - 48 = 352 for the picture, plus 48 again. Keyboard focus skips the picture because the expand
  // button sends the same message.
  const Element shown = container(drawn.width(fill).height(height - 48))
                            .padding(24)
                            .background(color::picture_backdrop, 12)
                            .label(product.name)
                            .skip_focus()
                            .on_press(send(Zoom{true}));
  // The stretching space between the buttons pushes one to the top and the other to the foot.
  const Element buttons =
      column({picture_button(Icon::Download, ctx.t("products.image.download"), send(DownloadPicture{})),
              space(shrink, fill), picture_button(Icon::Expand, ctx.t("products.detail.zoom"), send(Zoom{true}))});
  return stack({shown, container(buttons).width(fill).align_x(Align::End).padding(12)});
}

Element classifications(const ProductDetail& detail, const ViewContext& ctx) {
  // Returns an empty element, so that no group title stands over nothing.
  if (detail.classifications.empty()) return {};
  Elements chips;
  for (const auto& path : detail.classifications)
    chips.push_back(text(zr_core::classification_path(path))
                        .size(12)
                        .padding(6, 12)
                        .look(style::chip(color::on_muted, color::muted)));
  return filter_group(ctx.t("products.detail.classifications"), std::move(chips));
}

Element table_line(const ProductDetail& detail, const TablePrice& price, const ViewContext& ctx) {
  const Element is_default = text(ctx.t("products.detail.defaultTable"))
                                 .size(12)
                                 .medium()
                                 .padding(2, 10)
                                 .look(style::chip(color::text, color::surface, color::border));
  return wrap({text(table_label(price.table, price.table_name)).medium(),
               muted(ctx.t("products.detail.tableUnit", {{"code", price.table}, {"unit", price.unit}})),
               price.table == detail.default_price_table ? is_default : Element{}})
      .spacing(8)
      .line_spacing(2)
      .center_y()
      .width(fill);
}

/// A table's price, reached by Tab and read with the table's name, its unit and whether it is the default, as the
/// line under the price shows them.
Element read_by_keys(const ProductDetail& detail, const TablePrice& price, const ViewContext& ctx, Element shown) {
  std::string table = fmt::format("{}, {}", table_label(price.table, price.table_name),
                                  ctx.t("products.detail.tableUnit", {{"code", price.table}, {"unit", price.unit}}));
  if (price.table == detail.default_price_table) table += ", " + ctx.t("products.detail.defaultTable");
  return std::move(shown)
      .role(Role::Text)
      .label(fmt::format("{}: {}", table, price_words(ctx, offered_price(price.price, price.previous_price))))
      .focusable();
}

Element headline(const ProductDetail& detail, const TablePrice& price, const ViewContext& ctx) {
  // An absent optional compares as less than 0, so a missing price and a price of zero both show
  // the words for no price, and the dereference is reached only with a value.
  const Element amount =
      heading(price.price > 0 ? zr_core::format::format_money(*price.price) : ctx.t("products.noPrice"), 30);
  // An earlier price shows only when it is higher: 100 before and 80 now counts as a drop, 80 and
  // 80 does not, nor does an absent earlier price. The first test is needed because an absent
  // current price would compare as less than any earlier one.
  const bool dropped = price.price && price.previous_price > price.price;
  Element prices =
      wrap({amount, dropped ? earlier_price(*price.previous_price, 14) : Element{}}).spacing(12).center_y();
  const Element shown = column({read_whole(ctx, offered_price(price.price, price.previous_price), std::move(prices)),
                                table_line(detail, price, ctx)})
                            .spacing(8)
                            .padding(16)
                            .background(color::muted, 12);
  // The focus and the spoken label go on the whole block, so Tab stops once for each price.
  return read_by_keys(detail, price, ctx, shown);
}

Element prices(const ProductDetail& detail, const ViewContext& ctx) {
  if (detail.prices.empty()) return muted(ctx.t("products.detail.noPrices"));
  const TablePrice* of_default = default_price(detail);
  // Must stay a reference into detail.prices, because the loop below recognises this row by its
  // address.
  const TablePrice& first = of_default ? *of_default : detail.prices.front();
  Element rows = column({headline(detail, first, ctx)});
  // Skips the headline's row by address and not by table code, so a second row of the same table
  // would still be listed.
  for (const auto& price : detail.prices)
    if (&price != &first)
      rows.push(read_by_keys(
          detail, price, ctx,
          row({table_line(detail, price, ctx), price_block(ctx, offered_price(price.price, price.previous_price), 16)})
              .spacing(12)
              .center_y()
              .padding(12, 4)));
  return rows;
}

// Gathers the sheet's rows in display order and keeps those with a value. The code is always
// there, so the result is never empty.
std::vector<DetailRow> technical_rows(const Product& product, const ViewContext& ctx) {
  using namespace zr_core::product;
  const auto language = ctx.language();
  // Absent values and empty strings both mean no row. The master box relies on this: 12 gives
  // "1/12", while zero or an absent number gives an empty string that is filtered out.
  const std::pair<Text, std::optional<std::string>> candidates[] = {
      {"products.detail.code", std::to_string(product.sankhya_product_code)},
      {"products.columns.unit", product.unit},
      {"products.specs.masterBox", product.master_box > 0 ? fmt::format("1/{}", *product.master_box) : ""},
      {"products.specs.capacity", product.capacity},
      {"products.specs.dimensions", format_dimensions(product.height_cm, product.width_cm, product.depth_cm, language)},
      {"products.specs.grossWeight", format_weight(product.gross_weight_kg, language)},
      {"products.specs.netWeight", format_weight(product.net_weight_kg, language)},
      {"products.specs.volume", format_volume(product.volume_m3, language)},
      {"products.specs.brand", product.brand},
      {"products.specs.ncm", format_ncm(product.ncm)},
      {"products.specs.barcode", product.barcode}};
  std::vector<DetailRow> rows;
  for (const auto& [key, value] : candidates)
    if (value && !value->empty()) rows.push_back({ctx.t(key), *value});
  return rows;
}

Element technical_sheet(const Product& product, const ViewContext& ctx) {
  const auto rows = technical_rows(product, ctx);
  // Narrow windows get a single grid; from Medium on the rows are split over two.
  if (ctx.width_class < WidthClass::Medium) return detail_grid(rows);
  // Rounds up, so the left grid takes the odd row: 7 rows give (7 + 1) / 2 = 4 on the left and 3
  // on the right, and 8 rows give 4 and 4.
  const auto middle = rows.begin() + (std::ssize(rows) + 1) / 2;
  return row({detail_grid({rows.begin(), middle}).width(fill), detail_grid({middle, rows.end()}).width(fill)})
      .spacing(32);
}

// Keeps the first lines, then the first characters of those, and always adds an ellipsis, so it is
// meant for text already found too long. Six lines of 50 characters become four, which with their
// three line breaks make 203 characters; that is under 240, so all of them stay.
std::string shortened(std::string_view description) {
  // Line ends are made alike first, so that no carriage return is left at the end of a split line.
  const std::string plain = texts::replace_all(description, "\r\n", "\n");
  auto lines = texts::split(plain, '\n');
  // The minimum keeps resize from adding empty lines to a text that has fewer than four.
  lines.resize(std::min(lines.size(), short_description_lines));
  const std::string start = texts::join({lines.begin(), lines.end()}, "\n");
  // Trailing space is cut before the ellipsis, so that it follows the last word directly.
  return std::string(texts::trim_end(texts::first_chars(start, short_description_chars))) + "…";
}

Element description_card(const Product& product, bool expanded, const ViewContext& ctx, const Send<Message>& send) {
  const std::string description = product.description.value_or("");
  // A description of nothing but white space counts as none, and the card is left out.
  if (texts::is_blank(description)) return {};
  // Measured on the full text, so the toggle stays in place when the description is expanded and
  // can fold it again. A text of 100 characters on six lines is not long and is shown whole.
  const bool is_long = texts::char_count(description) > short_description_chars;
  const Element toggle =
      link_button(ctx.t(expanded ? "products.specs.showLess" : "products.specs.showMore"), send(ToggleDescription{}));
  const Element body = text(is_long && !expanded ? shortened(description) : description).line_height(1.5f).width(fill);
  return section_card(ctx.t("products.detail.description"), {},
                      column({body, is_long ? toggle : Element{}}).spacing(8));
}

Element content(const ProductDetailScreen& screen, const ViewContext& ctx, const Send<Message>& send) {
  // Relies on view having checked that the product is loaded.
  const ProductDetail& detail = *screen.loaded.value;
  Element left = column({picture_block(detail.product, ctx, send), classifications(detail, ctx)})
                     .spacing(20)
                     .padding(20)
                     .look(style::card);
  Element right =
      column({section_card(ctx.t("products.detail.prices"), ctx.t("products.detail.pricesHint"), prices(detail, ctx)),
              section_card(ctx.t("products.specs.title"), {}, technical_sheet(detail.product, ctx)),
              description_card(detail.product, screen.description_expanded, ctx, send)})
          .spacing(20);
  // Wide windows put the sides next to each other in the proportion 5 to 7, narrower ones stack
  // them with the picture first. The spacing is set once for both further down.
  Element sides = ctx.width_class >= WidthClass::Large ? row({left.width(portion(5)), right.width(portion(7))})
                                                       : column({left, right});
  return column({header(detail.product, ctx, send), mark_badges(ctx, detail.product, {.large = true}),
                 sides.spacing(20).padding({.top = 8})})
      .spacing(8);
}

// Bundles what zoom_dialog needs besides the product, since responsive hands it these values
// together with the room it has measured.
struct Zoomed {
  ViewContext ctx;
  Send<Message> send;
};

/// As tall as the window is broad, less a margin, up to its own greatest size, and no taller than the dialog has room
/// for in the window: at twice the scale on a short screen a picture sized by the width ran past the window's foot.
Element zoom_dialog(const Product& product, const Zoomed& zoomed, Size room) {
  // The body is still missing here on purpose: body_room needs the title, size and padding to tell
  // what height is left, and the picture is made to fit that.
  Modal wanted{.title = product.name,
               .close = zoomed.send(Zoom{false}),
               .close_label = zoomed.ctx.t("desktop.window.close"),
               .size = DialogSize::Large,
               .padding = 12};
  constexpr float least = 200, most = 600;
  // In a window 1000 wide the width allows 936. With room for 500 the picture is 500 high, with
  // room for 900 it stops at 600, and with room for 150 it still gets 200.
  const float height = std::clamp(std::min(zoomed.ctx.window_width - 64, body_room(wanted, room)), least, most);
  wanted.body = enlarged_picture(zoomed.ctx, product, height);
  return dialog(zoomed.ctx, std::move(wanted));
}

Element zoom_layer(const Product& product, const ViewContext& ctx, const Send<Message>& send) {
  // The dialog is built inside responsive because the available room is known only at layout.
  return responsive({product, Zoomed{ctx, send}, zoom_dialog}).height(fill);
}

}  // namespace

Element view(const ProductDetailScreen& screen, const ViewContext& ctx, const Send<Message>& send, Action back) {
  const auto& loaded = screen.loaded;
  // A loaded product is drawn even if an error is held as well. With neither, the two grey panels
  // stand in, which is what a retry shows after clearing the error.
  const Element body = loaded.value   ? content(screen, ctx, send)
                       : loaded.error ? failure_card(ctx, *loaded.error, send)
                                      : column({panel(fill, 32), panel(fill, 320)}).spacing(16);
  // The zoom flag alone is not enough for the overlay, since the layer dereferences the loaded
  // product.
  return scrolling_page(ctx, "product-detail",
                        column({back_link(ctx.t("products.title"), std::move(back)), body}).spacing(12))
      .overlay(screen.zoomed && loaded.value ? zoom_layer(loaded.value->product, ctx, send) : Element{});
}

}  // namespace zr_desktop::screens::products::detail
