/*
 * Loads one product and answers what is done on its page. load starts the request, and its answer
 * returns to update as Loaded, which stores the result and then asks for the picture. Messages
 * that need the product do nothing until it is there.
 */
#include "zr_desktop/screens/products/detail.h"

#include "zr_api/procedures.h"
#include "zr_desktop/screens/shared/products/offer.h"

namespace zr_desktop::screens::products::detail {
namespace {

// Picks the size by the zoom flag, so it has to run after that flag or the product has changed.
Outcome ask_picture(const ProductDetailScreen& screen) {
  if (!screen.loaded.value) return {};
  const auto key = picture_key(screen.loaded.value->product, screen.zoomed ? ImageSize::Full : ImageSize::Large);
  return key ? Outcome(ask::Pictures{{*key}}) : Outcome{};
}

Outcome copy_summary(const zr_api::ProductDetail& detail, const Env& env) {
  const auto* row = default_price(detail);
  // Without a row for the default table the summary gets an empty price, whereas the page itself
  // then puts the first row on top.
  const ShownPrice price = row ? offered_price(row->price, row->previous_price) : ShownPrice{};
  return ask::Copy{zr_core::product::product_summary(detail.product, price, sheet_labels(env.t))};
}

}  // namespace

// The pointer leads into detail.prices and lasts only as long as that vector stays unchanged.
const zr_api::TablePrice* default_price(const zr_api::ProductDetail& detail) {
  const auto found =
      std::ranges::find_if(detail.prices, [&](const auto& row) { return row.table == detail.default_price_table; });
  return found == detail.prices.end() ? nullptr : &*found;
}

Outcome load(ProductDetailScreen& screen, std::int64_t code, const Env& env) {
  screen.code = code;
  return fetch<Loaded>(env, screen.loaded.request,
                       [code](const Backend& backend) { return zr_api::products_detail(backend.api, code); });
}

Outcome update(ProductDetailScreen& screen, Message message, const Env& env) {
  const auto& detail = screen.loaded.value;
  return match(
      std::move(message),
      [&](Loaded&& reply) {
        // Kept as a statement of its own: ask_picture reads the value stored here, and the two
        // operands of + have no fixed order of evaluation.
        Outcome taken = receive<Message>(screen.loaded, reply);
        return std::move(taken) + ask_picture(screen);
      },
      [&](Zoom&& zoom) { return screen.zoomed = zoom.on, ask_picture(screen); },
      [&](ToggleDescription&&) { return screen.description_expanded = !screen.description_expanded, Outcome{}; },
      [&](Copy&&) { return detail ? copy_summary(*detail, env) : Outcome{}; },
      [&](DownloadPicture&&) {
        const bool has_picture = detail && picture_key(detail->product, ImageSize::Full);
        return has_picture ? Outcome(save_picture(detail->product)) : Outcome{};
      },
      [&](Retry&&) {
        // The placeholder shows while it asks again, so that the press is seen to do something.
        screen.loaded.error.reset();
        return load(screen, screen.code, env);
      });
}

}  // namespace zr_desktop::screens::products::detail
