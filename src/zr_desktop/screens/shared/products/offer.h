#pragma once

#include "zr_core/product.h"
#include "zr_desktop/screens/screen.h"

/// What the detail page and the share dialog both need to pass a product on.
namespace zr_desktop::screens::products {

using zr_core::Product;
using zr_core::product::ShownPrice;

/// A price that is not above zero is no price.
ShownPrice offered_price(std::optional<double> price, std::optional<double> previous);
/// Words the lines of a copied text.
zr_core::product::Labeller sheet_labels(const Translations& t);

std::optional<ImageKey> picture_key(const Product& product, ImageSize size);
/// The product must have a picture.
ask::SavePicture save_picture(const Product& product);

}  // namespace zr_desktop::screens::products
