#pragma once

#include "zr_api/types/products.h"
#include "zr_desktop/screens/shared/products/offer.h"

/// Shows a product's picture, and copies a text about the product or saves the picture.
namespace zr_desktop::screens::product_share {

using zr_core::Product;
using zr_core::product::ShownPrice;

struct TableEntry {
  zr_api::PriceTable table;
  ShownPrice price;
};

/// The question of which table's price to copy.
struct TablePick {
  Product product;
  std::vector<TableEntry> entries;
  std::size_t selected = 0;
  bool always_use = false;
};

struct ShareDialog {
  /// None while it is closed.
  std::optional<Product> product;
  /// Known to the host; without one a price table has to be settled.
  std::optional<ShownPrice> price;
  Request prices_request;
  std::optional<TablePick> pick;
};

struct Close {};
struct DownloadPicture {};
struct Copy {};
struct PricesLoaded : Reply<zr_api::ProductDetail> {};
struct ChooseTable {
  std::size_t index;
};
struct AlwaysUse {
  bool on;
};
struct CopySelected {};
struct CancelPick {};

using Message =
    std::variant<Close, DownloadPicture, Copy, PricesLoaded, ChooseTable, AlwaysUse, CopySelected, CancelPick>;
using Outcome = OutcomeOf<Message>;

/// A product without a picture opens nothing.
Outcome open(ShareDialog& dialog, const Product& product, std::optional<ShownPrice> price = {});
/// As that, sharing the row's own price.
Outcome open_priced(ShareDialog& dialog, const zr_api::ProductRow& row);

/// The options give the price tables. They are null while they are not loaded, and for a host that knows the price.
Outcome update(ShareDialog& dialog, Message message, const Env& env, const zr_api::FilterOptions* options = nullptr);

/// The page, with the dialog over it while it is open.
Element over(Element page, const ShareDialog& dialog, const ViewContext& ctx, const Send<Message>& send);

}  // namespace zr_desktop::screens::product_share
