/*
 * Runs the products step: searching, paging, scanning and sharing. Each message goes through
 * `update_products`, and the answers of background work come back the same way, where one that its
 * list or scan does not accept is dropped. A scan takes two trips: the barcode is turned into a
 * product code, then that code is searched for, and the page that arrives adds one unit to the
 * order. `scan_add` carries the code between the two.
 */
#include "zr_base/text.h"
#include "zr_core/product.h"
#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/update.h"
#include "zr_desktop/screens/shared/page.h"
#include "zr_offline/reads.h"

namespace zr_desktop::screens::order_form {
namespace {

// Without an assortment there is no branch or price table to ask for, so nothing is fetched.
// Callers get the offset from `start_first` or `start_next`, which therefore run before
// `step.list.request` is read here.
Outcome load_products(OrderForm& form, std::uint32_t offset, const Env& env) {
  ProductsStep& step = form.products;
  if (!step.assortment) return {};
  const zr_api::ProductsQuery query{
      .filters = {.branches = {step.assortment->branch}, .price_table = step.assortment->price_table},
      .search = step.search.query(),
      .limit = page_size,
      .offset = offset};
  return fetch<ProductsLoaded>(env, step.list.request,
                               [query](const Backend& backend) { return zr_offline::products_list(backend, query); });
}

Outcome load_first_page(OrderForm& form, const Env& env) {
  return load_products(form, form.products.list.start_first(), env);
}

// Text that does not look like a barcode starts nothing here; the list follows typed text through
// `SearchSettled`.
Outcome look_up_scan(ProductsStep& step, const Env& env) {
  const std::string scanned(zr_base::text::trim(step.search.typed));
  if (!zr_core::product::looks_like_barcode(scanned)) return {};
  return Task<ScanLooked>::work([backend = env.backend, token = step.scan.start(), scanned](std::stop_token) {
    return ScanLooked{token, scanned,
                      zr_offline::product_code_by_reference(backend, zr_core::product::barcode_variants(scanned))};
  });
}

Outcome take_scan(OrderForm& form, ScanLooked answer, const Env& env) {
  ProductsStep& step = form.products;
  if (!step.scan.finish(answer.token)) return {};
  // Selected, so that the next scan replaces the field's text instead of being typed after it.
  Outcome outcome = focus_and_select(page_search_id);
  step.scan_not_found = answer.found ? std::nullopt : std::optional(std::move(answer.scanned));
  if (!answer.found) return outcome;
  // The field and the applied search both become the product code, so a scan that finds product
  // 4711 leaves "4711" in the field and a list searched by it.
  step.search = {.typed = std::to_string(*answer.found), .applied = std::to_string(*answer.found)};
  // Left for `take_page`, which uses it up when the page asked for below arrives.
  step.scan_add = answer.found;
  return std::move(outcome) + load_first_page(form, env);
}

Outcome take_page(OrderForm& form, ProductsLoaded answer, const Env& env) {
  if (!form.products.list.take(answer)) return {};
  // Cleared before the result is looked at: after a failed page, a later one must not add the
  // product unasked.
  const auto scanned = std::exchange(form.products.scan_add, std::nullopt);
  if (!answer.result) return is_signed_out(answer.result) ? Outcome(ask::SignOut{}) : Outcome{};
  // A product that is not on the page, or has no price, is not added; the user just sees the list.
  if (const auto* row = scanned ? loaded_product(form, *scanned) : nullptr; row && has_price(*row))
    add_one(form, *scanned, env);
  return picture_requests(form);
}

}  // namespace

Outcome reload_products_if_stale(OrderForm& form, const Env& env) {
  ProductsStep& step = form.products;
  const auto wanted = wanted_assortment(form);
  // A first page that failed leaves neither a page nor a load under way, so the same assortment is
  // asked for again.
  if (step.assortment == wanted && (step.list.page || step.list.loading())) return {};
  step.assortment = wanted;
  step.list = {};
  // A scan still waiting belongs to the old assortment and must not add from the new one. The
  // search text stays and is applied to the new list.
  step.scan_add.reset();
  return load_first_page(form, env);
}

Outcome update_products(OrderForm& form, ProductsMessage message, const Env& env) {
  ProductsStep& step = form.products;
  return match(
      std::move(message),
      [&](SearchTyped&& typed) -> Outcome {
        // The warning speaks of the last scan, so it goes as soon as other text is typed.
        step.scan_not_found.reset();
        return step.search.type(std::move(typed.text));
      },
      [&](SearchSettled&& settled) { return step.search.settle(settled) ? load_first_page(form, env) : Outcome{}; },
      [&](SearchSubmitted&&) { return look_up_scan(step, env); },
      [&](ScanLooked&& answer) { return take_scan(form, std::move(answer), env); },
      [&](ProductsLoaded&& answer) { return take_page(form, std::move(answer), env); },
      [&](LoadMoreProducts&&) {
        // Also the retry of a first page that failed: that leaves no rows, so the next page is the first.
        const bool wanted = (step.list.has_more || step.list.error) && !step.list.loading();
        return wanted ? load_products(form, step.list.start_next(), env) : Outcome{};
      },
      [&](ShareProduct&& product) {
        // The product may have left the list since it was drawn; then nothing opens.
        const auto* row = loaded_product(form, product.code);
        return row ? product_share::open_priced(step.share, *row).map<Message>(wrap_in<Share>) : Outcome{};
      },
      [&](Share&& inner) {
        return product_share::update(step.share, std::move(inner.message), env).map<Message>(wrap_in<Share>);
      });
}

}  // namespace zr_desktop::screens::order_form
