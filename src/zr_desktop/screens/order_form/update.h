#pragma once

#include "zr_desktop/screens/order_form/order_form.h"

/// The updates of the form's steps, and what they ask of each other.
namespace zr_desktop::screens::order_form {

zr_api::Draft to_draft(const OrderForm& form);
/// Marks the form changed and, once it has a customer, has it kept as the order in progress when the update returns.
void touch(OrderForm& form, const Env& env);
/// Shows the step, reachable or not, and loads what it needs.
Outcome enter_step(OrderForm& form, FormStep step, const Env& env);
/// Enters the first step that needs the user, and loads the stock of the lines.
Outcome resume(OrderForm& form, const Env& env);
ask::Pictures picture_requests(const OrderForm& form);

/// Makes the form hold the order of a sheet that the server has checked.
Outcome apply_sheet(OrderForm& form, zr_api::CheckedSheet checked, const Env& env);

Outcome update_customer(OrderForm& form, CustomerMessage message, const Env& env);
Outcome open_picker(OrderForm& form, const Env& env);
/// Asks the store for the trade name of a customer chosen without one, as a redo or a sheet chooses it.
Outcome name_customer(const OrderForm& form, const Env& env);
/// The first of the wishes that the user may sell from, else their only branch.
std::optional<Branch> allowed_branch(std::initializer_list<std::optional<Branch>> wishes, const Env& env);

Outcome update_terms(OrderForm& form, TermsMessage message, const Env& env);
Outcome load_payment_types(OrderForm& form, const Env& env);
void refresh_due_text(OrderForm& form, const Env& env);

Outcome update_products(OrderForm& form, ProductsMessage message, const Env& env);
Outcome reload_products_if_stale(OrderForm& form, const Env& env);

Outcome update_items(OrderForm& form, ItemsMessage message, const Env& env);
void add_one(OrderForm& form, ProductCode code, const Env& env);
/// Drops the lines with all that the form remembers of them.
void clear_lines(OrderForm& form);
Outcome load_branch_stock(OrderForm& form, const Env& env);

/// The order as the office takes it, sent at that moment.
zr_api::OrderPayload payload_of(const OrderForm& form, std::string created_at);
Outcome update_review(OrderForm& form, ReviewMessage message, const Env& env);
Updated take_verdict(OrderForm& form, const Submitted& answer, const Env& env);
Updated take_kept_apart(OrderForm& form, KeptApart kept, const Env& env);

/// The unsent order as it is exported and e-mailed. Of a form that has a customer.
zr_api::OrderDocument export_document(const OrderForm& form, const std::string& seller);
Outcome update_export(OrderForm& form, ExportMessage message, const Env& env);
void update_calculator(OrderForm& form, CalculatorMessage message);

}  // namespace zr_desktop::screens::order_form
