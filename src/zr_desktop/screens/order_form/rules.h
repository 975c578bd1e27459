#pragma once

#include "zr_core/order_money.h"
#include "zr_desktop/screens/order_form/state.h"
#include "zr_desktop/screens/shared/customers/texts.h"

/// What the form's state allows, and what follows from it. Nothing here changes it.
namespace zr_desktop::screens::order_form {

using zr_core::order_money::Cents;

/// The lines as the order's figures count them: one whose field was emptied counts nothing until a number comes.
std::vector<Line> counted_lines(const OrderForm& form);
/// How many lines the order holds as its figures count them: not one whose field was emptied.
std::size_t counted_line_count(const OrderForm& form);
/// Of the counted lines.
zr_core::order_money::Totals totals(const OrderForm& form);
using customers::display_name;
std::string branch_code(Branch branch);

/// Null until the payment types are loaded, and for a code that is not among them.
const zr_api::PaymentType* chosen_payment_type(const OrderForm& form);
std::optional<double> minimum_of(const zr_api::PaymentType& type);
/// The minimum that applies to this order.
std::optional<double> minimum_order(const OrderForm& form);
Cents missing_to_minimum(const OrderForm& form);
/// Today, should that leave the calendar.
std::string due_date_after_days(std::int64_t days);

bool is_complete(const OrderForm& form, FormStep step);
/// Whether every step before it is complete.
bool can_reach(const OrderForm& form, FormStep step);
bool can_submit(const OrderForm& form);
bool can_export(const OrderForm& form);
/// The furthest step within reach, short of the review.
FormStep resume_step(const OrderForm& form);
bool has_unsaved_changes(const OrderForm& form);

const Line* line_of(const OrderForm& form, ProductCode code);
/// None without a customer or a branch.
std::optional<Assortment> wanted_assortment(const OrderForm& form);
/// Null unless it was loaded for the order's present branch and price table.
const zr_api::ProductRow* loaded_product(const OrderForm& form, ProductCode code);
bool has_price(const zr_api::ProductRow& row);
std::optional<double> stock_in(const zr_api::ProductRow& row, Branch branch);
/// The stock in the order's branch; while that is unknown, what the order holds already.
std::uint32_t most_allowed(const OrderForm& form, ProductCode code);

std::optional<ImageKey> picture_of(const Line& line);
std::optional<ImageKey> picture_of(const zr_api::ProductRow& row);

}  // namespace zr_desktop::screens::order_form
