#pragma once

#include "zr_api/types/products.h"
#include "zr_desktop/screens/shared/lists.h"
#include "zr_desktop/screens/shared/page.h"
#include "zr_desktop/screens/shared/products/offer.h"

/// How the views show a product: its marks, its prices, its code and its picture.
namespace zr_desktop::screens::products {

using zr_api::ProductMark;

Icon icon_of(ProductMark mark);
std::string mark_label(const Translations& t, ProductMark mark);
Element mark_badge(const ViewContext& ctx, ProductMark mark, BadgeForm form = {});
/// Nothing for a product without marks.
Element mark_badges(const ViewContext& ctx, const Product& product, BadgeForm form = {});

Element earlier_price(double amount, float size = 12);
/// The prices, named for a screen reader by which is the earlier where the price has dropped: the eyes see it struck.
Element read_whole(const ViewContext& ctx, ShownPrice shown, Element prices);
/// The prices as a screen reader says them: the earlier one named as such, or the price alone, or that there is none.
std::string price_words(const ViewContext& ctx, ShownPrice shown);
/// The earlier price above the price.
Element price_block(const ViewContext& ctx, ShownPrice shown, float size = 14);
/// The earlier price before the price.
Element price_line(const ViewContext& ctx, ShownPrice shown);

/// How many products a list holds in all, or how many carry the barcode that it was searched by.
std::string count_words(const PagedList<zr_api::ProductPage>& list, const Translations& t);

/// "#1234"
std::string code_text(std::int64_t code);
std::string table_label(const std::string& code, const OptionalText& name);

/// The largest rendition that has been loaded, or a placeholder.
Element enlarged_picture(const ViewContext& ctx, const Product& product, float height);

}  // namespace zr_desktop::screens::products
