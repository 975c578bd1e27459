/*
 * Answers questions about the form without changing it: which steps are complete, what may be
 * sent, what it costs and how much of a product may be ordered. The rules build on each other:
 * reaching a step asks whether those before it are complete, and that asks for the counted lines
 * and the minimum. Lookups return pointers into the form, or null, and these hold only as long as
 * the list they point into is unchanged.
 */
#include "zr_desktop/screens/order_form/rules.h"

#include <algorithm>
#include <cmath>

#include "zr_base/text.h"
#include "zr_core/order_lines.h"

namespace zr_desktop::screens::order_form {
namespace {

bool has_usable_payment(const OrderForm& form) {
  if (form.order.payment_type_code.empty()) return false;
  // Until the payment types have loaded, a code that is not empty is taken at its word, so a
  // resumed order is not held back. Once they are there, the code must be among them.
  return !form.payment_types.value || chosen_payment_type(form) != nullptr;
}

// A loaded row goes first, then the stock noted in the form. None means unknown, which
// `most_allowed` treats differently from a stock of zero.
std::optional<double> branch_stock_of(const OrderForm& form, ProductCode code) {
  if (!form.order.branch) return std::nullopt;
  if (const auto* row = loaded_product(form, code))
    if (const auto stock = stock_in(*row, *form.order.branch)) return stock;
  const auto known = form.stock.by_product.find(code);
  return known == form.stock.by_product.end() ? std::nullopt : std::optional(known->second);
}

}  // namespace

// Emptied lines stay in the list with a quantity of 0, so positions match those in the order. It
// works on a copy, and the order keeps its old quantities.
std::vector<Line> counted_lines(const OrderForm& form) {
  std::vector<Line> lines = form.order.lines;
  for (Line& line : lines)
    if (form.emptied_quantities.contains(line.sankhya_product_code)) line.quantity = 0;
  return lines;
}

// Leaves emptied lines out altogether: 3 lines with one emptied count as 2.
std::size_t counted_line_count(const OrderForm& form) {
  return static_cast<std::size_t>(std::ranges::count_if(form.order.lines, [&](const Line& line) {
    return !form.emptied_quantities.contains(line.sankhya_product_code);
  }));
}

zr_core::order_money::Totals totals(const OrderForm& form) { return zr_core::order_money::totals(counted_lines(form)); }

std::string branch_code(Branch branch) { return std::string(zr_base::enum_name(branch)); }

const zr_api::PaymentType* chosen_payment_type(const OrderForm& form) {
  if (!form.payment_types.value) return nullptr;
  // Codes are compared as text, so type 7 matches "7" but not "07".
  for (const auto& type : *form.payment_types.value)
    if (std::to_string(type.codigo_tipo_venda) == form.order.payment_type_code) return &type;
  return nullptr;
}

std::optional<double> minimum_of(const zr_api::PaymentType& type) {
  return type.venda_min && zr_core::order_money::is_minimum(*type.venda_min) ? type.venda_min : std::nullopt;
}

// A bonus order has no minimum, nor has one whose payment type is not known yet.
std::optional<double> minimum_order(const OrderForm& form) {
  const auto* type = chosen_payment_type(form);
  return type && !form.bonus() ? minimum_of(*type) : std::nullopt;
}

// Zero also when no minimum applies, so callers need not ask for one first.
Cents missing_to_minimum(const OrderForm& form) {
  const auto minimum = minimum_order(form);
  return minimum ? zr_core::order_money::missing_to_minimum(totals(form).total, *minimum) : 0;
}

std::string due_date_after_days(std::int64_t days) {
  using namespace std::chrono;
  const auto today = zr_core::dates::today();
  const auto days_until = [&](int in_year, month in_month, unsigned day) {
    return (sys_days(year(in_year) / in_month / day) - sys_days(today)).count();
  };
  // Tested on the 64-bit number before it is narrowed to int. 30 is added as it is; a billion days
  // would pass the year 9999 and gives today instead.
  const bool in_calendar = days >= days_until(1, January, 1) && days <= days_until(9999, December, 31);
  return zr_core::dates::date_iso(zr_core::dates::add_days(today, in_calendar ? static_cast<int>(days) : 0));
}

bool is_complete(const OrderForm& form, FormStep step) {
  switch (step) {
    case FormStep::Customer: return form.order.customer.has_value();
    case FormStep::Terms: return form.order.branch && (form.bonus() || has_usable_payment(form));
    // A line whose field was emptied goes when the field is left, so it takes no step on.
    case FormStep::Products: return counted_line_count(form) > 0;
    // Having lines is not enough here: the total must also reach the payment type's minimum, if
    // there is one.
    case FormStep::Items: return counted_line_count(form) > 0 && missing_to_minimum(form) <= 0;
    default: return false;
  }
}

// Counts through the steps by their numeric values, so they must be numbered from 0 in the order
// they are taken. The first has nothing before it and can be reached at once.
bool can_reach(const OrderForm& form, FormStep step) {
  for (int before = 0; before < static_cast<int>(step); ++before)
    if (!is_complete(form, FormStep{before})) return false;
  return true;
}

// The Items step speaks only of lines and minimum, so customer, branch, payment and due date are
// asked for here.
bool can_submit(const OrderForm& form) {
  const auto& order = form.order;
  return order.customer && order.branch && (form.bonus() || !order.payment_type_code.empty()) && order.due_date &&
         is_complete(form, FormStep::Items);
}

// Asks for neither branch nor payment type, so an order can be exported before its terms are set.
bool can_export(const OrderForm& form) { return form.order.customer && !form.order.lines.empty() && !form.exporting; }

// The first step still open. With all three complete it is Items, even when the minimum is not
// reached yet.
FormStep resume_step(const OrderForm& form) {
  for (const FormStep step : {FormStep::Customer, FormStep::Terms, FormStep::Products})
    if (!is_complete(form, step)) return step;
  return FormStep::Items;
}

// A customer or branch alone does not count, so a form with nothing more than these can be left
// without asking.
bool has_unsaved_changes(const OrderForm& form) {
  const auto& order = form.order;
  return form.dirty && (!order.lines.empty() || !zr_base::text::is_blank(order.notes) ||
                        !order.payment_type_code.empty() || form.bonus() || order.editing);
}

const Line* line_of(const OrderForm& form, ProductCode code) {
  const auto line = std::ranges::find(form.order.lines, code, &Line::sankhya_product_code);
  return line == form.order.lines.end() ? nullptr : &*line;
}

std::optional<Assortment> wanted_assortment(const OrderForm& form) {
  if (!form.order.branch || !form.order.customer) return std::nullopt;
  return Assortment{*form.order.branch, form.order.customer->price_table};
}

const zr_api::ProductRow* loaded_product(const OrderForm& form, ProductCode code) {
  const auto& page = form.products.list.page;
  // Rows loaded for another branch or price table carry the wrong stock and prices, so they count
  // as not loaded.
  if (!page || form.products.assortment != wanted_assortment(form)) return nullptr;
  for (const auto& row : page->items)
    if (row.product.sankhya_product_code == code) return &row;
  return nullptr;
}

// Absent, zero and negative prices all count as none.
bool has_price(const zr_api::ProductRow& row) { return row.price && *row.price > 0; }

std::optional<double> stock_in(const zr_api::ProductRow& row, Branch branch) {
  // Stock is keyed by the branch's name as text. A branch that is not listed gives none, not zero.
  const auto stock = row.stock_by_branch.find(branch_code(branch));
  return stock == row.stock_by_branch.end() ? std::nullopt : std::optional(stock->second);
}

std::uint32_t most_allowed(const OrderForm& form, ProductCode code) {
  if (const auto stock = branch_stock_of(form, code)) return zr_core::order_lines::stock_limit(*stock);
  const Line* line = line_of(form, code);
  // With the stock unknown, the quantity already ordered is the limit: a line of 4 can be lowered
  // but not raised, and a product without a line gets 0.
  return line ? line->quantity : 0;
}

std::optional<ImageKey> picture_of(const Line& line) {
  return image_key(line.sankhya_product_code, line.image_hash, ImageSize::Small);
}

std::optional<ImageKey> picture_of(const zr_api::ProductRow& row) {
  return image_key(row.product.sankhya_product_code, row.product.image_hash, ImageSize::Small);
}

}  // namespace zr_desktop::screens::order_form
