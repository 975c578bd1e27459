/*
 * Declares the state of a product's page, the messages that change it and the functions that load,
 * update and draw it. load has to come first, as it records the code and starts the request that
 * fills the rest.
 */
#pragma once

#include "zr_api/types/products.h"
#include "zr_desktop/screens/screen.h"

/// One product's page. It asks only the server.
namespace zr_desktop::screens::products::detail {

struct ProductDetailScreen {
  // Remembered from the last load, so that Retry can repeat it.
  std::int64_t code = 0;
  Loadable<zr_api::ProductDetail> loaded;
  // Also decides which picture size is asked for.
  bool zoomed = false;
  bool description_expanded = false;
};

struct Loaded : Reply<zr_api::ProductDetail> {};
struct Zoom {
  bool on;
};
struct ToggleDescription {};
struct Copy {};
struct DownloadPicture {};
struct Retry {};

using Message = std::variant<Loaded, Zoom, ToggleDescription, Copy, DownloadPicture, Retry>;
using Outcome = OutcomeOf<Message>;

Outcome load(ProductDetailScreen& screen, std::int64_t code, const Env& env);
Outcome update(ProductDetailScreen& screen, Message message, const Env& env);
Element view(const ProductDetailScreen& screen, const ViewContext& ctx, const Send<Message>& send, zr_gui::Action back);

/// The first row of the default table, or null.
const zr_api::TablePrice* default_price(const zr_api::ProductDetail& detail);

}  // namespace zr_desktop::screens::products::detail
