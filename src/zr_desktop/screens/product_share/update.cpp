/*
 * Runs the share dialog: it settles which price goes into the copied text, fetching the product's
 * prices when the host gave none. A copy request ends at once with a known price or with no price,
 * or goes through a fetch whose answer either yields the text or opens the question of which table
 * to use. All state lives in ShareDialog, and effects such as the clipboard, toasts and
 * preferences leave as asks. The helpers dereference the product unchecked, because update turns
 * every message away while there is none.
 */
#include "zr_desktop/screens/product_share/product_share.h"
#include "zr_offline/reads.h"
#include "zr_session/preferences.h"

namespace zr_desktop::screens::product_share {
namespace {

using zr_api::FilterOptions;
using zr_api::ProductDetail;
using zr_core::product::ShareTable;
using zr_core::product::table_price;

zr_core::product::ProductFields chosen_fields(const Env& env) {
  return zr_core::product::parse_share_fields(env.preferences.share_fields);
}

// Called before the fetch and again on its answer, so the answer is judged by the preferences and
// options of that moment. Without options the list of codes stays empty.
ShareTable settle_table(const Env& env, const FilterOptions* options) {
  std::vector<std::string> codes;
  if (options)
    for (const auto& table : options->price_tables) codes.push_back(table.code);
  return zr_core::product::share_price_table(chosen_fields(env), env.preferences.share_table, codes);
}

Outcome copy_text(const Product& product, ShownPrice price, const Env& env) {
  auto text =
      zr_core::product::share_text(product, chosen_fields(env), price, env.language(), products::sheet_labels(env.t));
  // An empty text asks for nothing, so the clipboard is left as it was.
  return text.empty() ? Outcome{} : ask::Copy{std::move(text)};
}

/// An answer that could not be read is told as such; any other failure, away from the server too, as the one sentence.
Outcome prices_failed(const Env& env, ApiErrorClass failure = ApiErrorClass::Other) {
  return ask::Toast{env.t(failure == ApiErrorClass::Unreadable ? "desktop.unreadable" : "products.share.failed"), true};
}

Outcome start_copy(ShareDialog& dialog, const Env& env, const FilterOptions* options) {
  // A second press changes nothing while prices are on their way or the question is already open.
  if (dialog.prices_request.pending() || dialog.pick) return {};
  // A price from the host wins over any table, and no request is made.
  if (dialog.price) return copy_text(*dialog.product, *dialog.price, env);

  const auto kind = settle_table(env, options).kind;
  // Tables that did not load say nothing of the price: "on request" would be untrue.
  if (kind == ShareTable::Kind::NoTables && !options) return prices_failed(env);
  if (kind == ShareTable::Kind::NoTables || kind == ShareTable::Kind::NoPrice)
    return copy_text(*dialog.product, {}, env);
  // The code is copied into the lambda, so the work holds no reference to the dialog, which may be
  // closed or reopened meanwhile.
  return fetch<PricesLoaded>(env, dialog.prices_request,
                             [code = dialog.product->sankhya_product_code](const Backend& backend) {
                               return zr_offline::products_detail(backend, code);
                             });
}

TablePick pick_among(const FilterOptions& options, const ProductDetail& detail) {
  TablePick pick{detail.product};
  for (const auto& table : options.price_tables) {
    // The size before the push is the index this table is about to get: if the default is the
    // third table, two entries are held and selected becomes 2. With no match it stays 0, the
    // first entry.
    if (table.code == options.default_price_table) pick.selected = pick.entries.size();
    pick.entries.push_back({table, table_price(detail.prices, table.code)});
  }
  return pick;
}

Outcome take_prices(ShareDialog& dialog, const PricesLoaded& reply, const Env& env, const FilterOptions* options) {
  // An answer whose token is not accepted is dropped before its result is looked at.
  if (!dialog.prices_request.finish(reply.token)) return {};
  // Checked ahead of the general failure, so that an ended session leads to a sign-out and not to
  // a toast.
  if (is_signed_out(reply.result)) return ask::SignOut{};
  if (!reply.result) return prices_failed(env, reply.result.error());

  const auto [kind, table] = settle_table(env, options);
  if (kind != ShareTable::Kind::Ask)
    return copy_text(reply.result->product, table_price(reply.result->prices, table), env);
  dialog.pick = pick_among(*options, *reply.result);
  return {};
}

Outcome copy_selected(ShareDialog& dialog, const Env& env) {
  if (!dialog.pick) return {};
  // Taking the pick out closes the question and leaves a local copy, which entry then refers to.
  const TablePick pick = *std::exchange(dialog.pick, std::nullopt);
  const TableEntry& entry = pick.entries.at(pick.selected);
  // The code is captured by value because the ask is carried out after this function and its pick
  // are gone.
  const auto keep_table = [code = entry.table.code](zr_session::Preferences& kept) { kept.share_table = code; };
  return (pick.always_use ? Outcome(ask::Prefer{keep_table}) : Outcome{}) + copy_text(pick.product, entry.price, env);
}

}  // namespace

Outcome open(ShareDialog& dialog, const Product& product, std::optional<ShownPrice> price) {
  const auto key = products::picture_key(product, ImageSize::Full);
  if (!key) return {};
  // Replaces the whole state, so a question or request left from an earlier product does not carry
  // over.
  dialog = {product, price};
  return ask::Pictures{{*key}};
}

Outcome open_priced(ShareDialog& dialog, const zr_api::ProductRow& row) {
  return open(dialog, row.product, products::offered_price(row.price, row.previous_price));
}

Outcome update(ShareDialog& dialog, Message message, const Env& env, const FilterOptions* options) {
  // Once closed, late messages end here, an answer from the server included.
  if (!dialog.product) return {};
  return match(
      std::move(message), [&](Close&&) { return dialog = {}, Outcome{}; },
      [&](DownloadPicture&&) { return Outcome(products::save_picture(*dialog.product)); },
      [&](Copy&&) { return start_copy(dialog, env, options); },
      [&](PricesLoaded&& reply) { return take_prices(dialog, reply, env, options); },
      [&](ChooseTable&& chosen) {
        if (dialog.pick) dialog.pick->selected = chosen.index;
        return Outcome{};
      },
      [&](AlwaysUse&& always) {
        if (dialog.pick) dialog.pick->always_use = always.on;
        return Outcome{};
      },
      [&](CopySelected&&) { return copy_selected(dialog, env); },
      [&](CancelPick&&) { return dialog.pick.reset(), Outcome{}; });
}

}  // namespace zr_desktop::screens::product_share
