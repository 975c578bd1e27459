/*
 * Decides which price of a product may be offered, words its copied text, and names the picture
 * and file to save.
 */
#include "zr_desktop/screens/shared/products/offer.h"

#include <fmt/format.h>

namespace zr_desktop::screens::products {

ShownPrice offered_price(std::optional<double> price, std::optional<double> previous) {
  // An empty optional compares as less than 0, so a missing price and a price of 0 both give the
  // empty ShownPrice, whatever the previous price was.
  return price > 0 ? zr_core::product::shown_price(price, previous) : ShownPrice{};
}

zr_core::product::Labeller sheet_labels(const Translations& t) {
  return [t](std::string_view key, const zr_core::product::LabelArguments& values) {
    i18n::Arguments arguments;
    for (const auto& [name, value] : values) arguments.emplace_back(name, value);
    return t(fmt::format("products.sheet.{}", key), arguments);
  };
}

std::optional<ImageKey> picture_key(const Product& product, ImageSize size) {
  return image_key(product.sankhya_product_code, product.image_hash, size);
}

ask::SavePicture save_picture(const Product& product) {
  // value() throws if the product yields no key.
  return {picture_key(product, ImageSize::Full).value(), fmt::format("produto-{}.jpg", product.sankhya_product_code)};
}

}  // namespace zr_desktop::screens::products
