/*
 * Words and draws a product's price, marks, code, picture and count for the screens that show
 * products. A price is handled in three cases, none, one, or one with an earlier price, and the
 * drawn texts and the spoken words each go through them, so the two must be kept in step. The line
 * and the block differ only in how they lay out the same texts.
 */
#include "zr_desktop/screens/shared/products/display.h"

#include <fmt/format.h>

#include "zr_core/format.h"

namespace zr_desktop::screens::products {
namespace {

using zr_core::format::format_money;

// Without a price there is one muted text, and an earlier price is ignored. Otherwise the earlier
// one comes first, or an empty element in its place.
Elements price_texts(const ViewContext& ctx, ShownPrice shown, float size) {
  if (!shown.price) return {muted(ctx.t("products.noPrice"), 12).one_line()};
  return {shown.previous ? earlier_price(*shown.previous) : Element{},
          heading(format_money(*shown.price), size).one_line()};
}

}  // namespace

// Only a drop in price gets a label for the whole. Two bare amounts do not say which one holds, as
// the stroke through the first is only seen; in the other cases the single text already says it
// all.
Element read_whole(const ViewContext& ctx, ShownPrice shown, Element prices) {
  if (!shown.price || !shown.previous) return prices;
  return std::move(prices).label(price_words(ctx, shown));
}

std::string price_words(const ViewContext& ctx, ShownPrice shown) {
  if (!shown.price) return ctx.t("products.noPrice");
  if (!shown.previous) return format_money(*shown.price);
  return ctx.t("products.droppedPrice",
               {{"before", format_money(*shown.previous)}, {"price", format_money(*shown.price)}});
}

// Launch is the only mark tested for, so a mark added later would get the tag here, and the
// warning tone in mark_badge.
Icon icon_of(ProductMark mark) { return mark == ProductMark::Launch ? Icon::Sparkles : Icon::Tag; }

std::string mark_label(const Translations& t, ProductMark mark) {
  return t(fmt::format("legends.{}", zr_base::enum_name(mark)));
}

Element mark_badge(const ViewContext& ctx, ProductMark mark, BadgeForm form) {
  return status_badge(mark == ProductMark::Launch ? BadgeTone::Primary : BadgeTone::Warning, icon_of(mark),
                      mark_label(ctx.t, mark), form);
}

// A product may carry both marks, the launch first. With neither, an empty element is returned and
// not a row of two empty ones.
Element mark_badges(const ViewContext& ctx, const Product& product, BadgeForm form) {
  if (!product.is_launch && !product.is_outlet) return {};
  return row({product.is_launch ? mark_badge(ctx, ProductMark::Launch, form) : Element{},
              product.is_outlet ? mark_badge(ctx, ProductMark::Outlet, form) : Element{}})
      .spacing(6);
}

Element earlier_price(double amount, float size) { return muted(format_money(amount), size).struck().one_line(); }

Element price_block(const ViewContext& ctx, ShownPrice shown, float size) {
  return read_whole(ctx, shown, column(price_texts(ctx, shown, size)).align_x(Align::End));
}

Element price_line(const ViewContext& ctx, ShownPrice shown) {
  return read_whole(ctx, shown, row(price_texts(ctx, shown, 14)).spacing(4).center_y());
}

std::string code_text(std::int64_t code) { return fmt::format("#{}", code); }

std::string table_label(const std::string& code, const OptionalText& name) { return name.value_or("#" + code); }

// Tries the sizes from the largest down and shows the first that is loaded, so a small picture can
// stand in until a later call finds a larger one. With none loaded, a plain panel of the same
// height and width keeps the place.
Element enlarged_picture(const ViewContext& ctx, const Product& product, float height) {
  for (const auto size : {ImageSize::Full, ImageSize::Large, ImageSize::Medium, ImageSize::Small}) {
    const auto key = picture_key(product, size);
    if (const Picture* loaded = key ? ctx.images.handle(*key) : nullptr)
      return picture(*loaded).width(fill).height(height).background(white, 12).label(product.name);
  }
  return panel(fill, height, 12);
}

// The barcode wording needs a page that says it was found that way; until there is a page, the
// general wording is used.
std::string count_words(const PagedList<zr_api::ProductPage>& list, const Translations& t) {
  if (list.page && list.page->by_barcode) return t.plural("products.countByBarcode", list.total());
  return t.plural("products.count", static_cast<std::int64_t>(list.total()));
}

}  // namespace zr_desktop::screens::products
