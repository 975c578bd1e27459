/*
 * Changes the order's lines and the state kept beside them: typed texts, hints, stock warnings and
 * the branch's stock. Messages enter through update_items, quantities are held to most_allowed,
 * and the helpers that change the order call touch afterwards. tidy_up runs after a quantity
 * change and wipes the per-product marks, so any mark that should remain has to be set after it. A
 * stock request is started by load_branch_stock, and its answer returns here to cut the lines
 * listed in to_fit.
 */
#include <algorithm>
#include <cmath>

#include "zr_base/text.h"
#include "zr_core/order_lines.h"
#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/update.h"
#include "zr_offline/reads.h"

namespace zr_desktop::screens::order_form {
namespace {

namespace order_lines = zr_core::order_lines;

/// What a new line of the product would be. A product without a price makes none.
std::optional<Line> line_from_product(const OrderForm& form, ProductCode code) {
  // Works from loaded products, so a product that is not loaded makes no line either.
  const auto* row = loaded_product(form, code);
  if (!row || !has_price(*row)) return std::nullopt;
  return Line{.sankhya_product_code = code,
              .name = row->product.name,
              .image_hash = row->product.image_hash,
              .unit_price = *row->price};
}

/// After every change of a quantity: a line that has gone leaves nothing for a later one of the same product.
void tidy_up(OrderForm& form, ProductCode code) {
  form.over_stock.erase(code);
  form.emptied_quantities.erase(code);
  form.whole_units_hint.erase(code);
  form.quantity_texts.erase(code);
  // While the line exists, its discount text and its place in to_fit must survive a change of
  // quantity.
  if (line_of(form, code)) return;
  form.discount_texts.erase(code);
  form.stock.to_fit.erase(code);
}

void set_quantity(OrderForm& form, ProductCode code, std::uint32_t wanted, const Env& env) {
  const auto most = most_allowed(form, code);
  // The candidate line is there for a product not yet on the order; it is nullopt if the product
  // is not loaded or has no price.
  form.order.lines = order_lines::set_quantity(form.order.lines, code, wanted, most, line_from_product(form, code));
  tidy_up(form, code);
  // Has to follow tidy_up, which erases this mark. With 5 allowed and 8 wanted, the product is
  // marked as over stock; wanting exactly 5 is not.
  if (wanted > most) form.over_stock.insert(code);
  touch(form, env);
}

/// A field emptied, or set to 0, only waits for the next number: the line goes if the field is left so.
void type_quantity(OrderForm& form, ProductCode code, std::string_view typed, const Env& env) {
  const auto [wanted, cut] = order_lines::read_quantity(typed, env.language());
  // The line itself is left untouched here. Where nothing is allowed, waiting for a number would
  // be pointless, so the 0 is applied at once.
  if (wanted == 0 && line_of(form, code) && most_allowed(form, code) > 0) {
    form.over_stock.erase(code);
    form.emptied_quantities.insert(code);
  } else {
    set_quantity(form, code, wanted, env);
  }
  // The field keeps "1.000" or "3,5" as typed until it is left, rather than change under the cursor.
  if (typed.find_first_of(",.") == std::string_view::npos) return;
  // Set after set_quantity, since tidy_up inside it erases both the kept text and the hint. The
  // hint is added when read_quantity reports that it cut something off.
  form.quantity_texts[code] = std::string(typed);
  if (cut) form.whole_units_hint.insert(code);
}

void remove_one(OrderForm& form, ProductCode code, const Env& env) {
  form.order.lines = order_lines::remove_one(std::move(form.order.lines), code);
  tidy_up(form, code);
  touch(form, env);
}

double read_discount(std::string_view typed) {
  namespace text = zr_base::text;
  const double percent = text::parse_float(text::replace_all(text::trim(typed), ",", ".")).value_or(0.0);
  return std::isfinite(percent) && percent > 0 ? std::min(percent, 100.0) / 100 : 0;
}

void set_discount(OrderForm& form, DiscountTyped typed, const Env& env) {
  if (!line_of(form, typed.code)) return;
  for (Line& line : form.order.lines)
    if (line.sankhya_product_code == typed.code) line.discount = read_discount(typed.text);
  // The text is kept as typed, even if the value was limited. It is moved from here, so it must be
  // read into the line first.
  form.discount_texts[typed.code] = std::move(typed.text);
  touch(form, env);
}

/// Lines added since the branch changed came from its own stock, and may not have been asked for.
void fit_lines(OrderForm& form, const Env& env) {
  // Taken out of the form at once, so each set of lines is fitted a single time and a later stock
  // answer does not cut them again.
  const auto to_fit = std::exchange(form.stock.to_fit, {});
  if (to_fit.empty()) return;
  order_lines::StockTable limits = form.stock.by_product;
  // Lines outside to_fit get the largest possible limit in this copy of the table, so the cap
  // leaves them as they are; the form's own stock figures are unchanged.
  for (const Line& line : form.order.lines)
    if (!to_fit.contains(line.sankhya_product_code)) limits[line.sankhya_product_code] = UINT32_MAX;
  auto [kept, affected] = order_lines::cap_to_stock(form.order.lines, limits);
  if (affected.empty()) return;

  form.order.lines = std::move(kept);
  // Starts a fresh notice, so names from an earlier fitting are not mixed in. The branch must be
  // set here, as it is dereferenced.
  form.stock.notice = {.branch = *form.order.branch};
  for (const Line& line : affected) {
    form.stock.notice->names.push_back(line.name);
    tidy_up(form, line.sankhya_product_code);
  }
  touch(form, env);
}

void take_stock(OrderForm& form, const std::vector<zr_api::CodeStock>& stocks, const Env& env) {
  // The answer replaces the whole table; figures for products it does not mention are not carried
  // over.
  form.stock.by_product.clear();
  for (const auto& [code, stock] : stocks) form.stock.by_product[code] = stock;
  fit_lines(form, env);
}

}  // namespace

void add_one(OrderForm& form, ProductCode code, const Env& env) {
  const Line* present = line_of(form, code);
  // A line already on the order serves as its own model, so one more can be added even when its
  // product is no longer loaded. Without either, nothing happens.
  const auto product = present ? std::optional(*present) : line_from_product(form, code);
  if (!product) return;
  form.order.lines = order_lines::add_one(form.order.lines, *product, most_allowed(form, code));
  tidy_up(form, code);
  touch(form, env);
}

// Empties everything keyed by product along with the lines, including the stock figures and
// notice, so nothing old attaches to a product added later. It does not call touch; set_customer
// does that itself.
void clear_lines(OrderForm& form) {
  form.order.lines.clear();
  form.discount_texts.clear();
  form.over_stock.clear();
  form.emptied_quantities.clear();
  form.whole_units_hint.clear();
  form.quantity_texts.clear();
  form.stock = {};
}

Outcome load_branch_stock(OrderForm& form, const Env& env) {
  // Comes before the early return, so an earlier request is cancelled even when there is no branch
  // or no line to ask about.
  form.stock.request.cancel();
  if (!form.order.branch || form.order.lines.empty()) return {};
  std::vector<ProductCode> codes;
  for (const Line& line : form.order.lines) codes.push_back(line.sankhya_product_code);
  return fetch<BranchStockLoaded>(env, form.stock.request,
                                  [branch = *form.order.branch, codes](const Backend& backend) {
                                    return zr_offline::products_branch_stock(backend, branch, codes);
                                  });
}

Outcome update_items(OrderForm& form, ItemsMessage message, const Env& env) {
  // The lines must not change while the order is being submitted, so messages arriving then have
  // no effect.
  if (form.submitting()) return {};
  Outcome outcome;
  match(
      std::move(message), [&](AddOne&& more) { add_one(form, more.code, env); },
      [&](RemoveOne&& fewer) { remove_one(form, fewer.code, env); },
      [&](QuantityTyped&& typed) { type_quantity(form, typed.code, typed.text, env); },
      [&](QuantityLeft&& left) {
        form.quantity_texts.erase(left.code);
        // Leaving an emptied field is what finally removes its line; the kept text goes first in
        // any case, and the field returns to the stored quantity.
        if (form.emptied_quantities.contains(left.code)) set_quantity(form, left.code, 0, env);
      },
      [&](DiscountTyped&& typed) { set_discount(form, std::move(typed), env); },
      [&](RemoveLine&& line) { set_quantity(form, line.code, 0, env); },
      [&](NotesEdited&& notes) {
        form.order.notes = std::move(notes.text);
        touch(form, env);
      },
      [&](BranchStockLoaded&& answer) {
        // An answer to a request that was replaced or cancelled is ignored, so stock of a former
        // branch does not cut the lines.
        if (!form.stock.request.finish(answer.token)) return;
        if (answer.result) take_stock(form, *answer.result, env);
        if (is_signed_out(answer.result)) outcome = ask::SignOut{};
      },
      [&](DismissStockNotice&&) { form.stock.notice.reset(); },
      [&](DismissAdjustments&&) { form.adjustments.clear(); });
  return outcome;
}

}  // namespace zr_desktop::screens::order_form
