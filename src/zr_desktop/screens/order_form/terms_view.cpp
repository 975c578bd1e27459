/*
 * Draws the terms step: the customer card, the choice between sale and bonus, the branch picker
 * and, for a sale, the payment card. The views read the form and the context and change neither.
 * Presses and typing are sent as messages, which update_terms applies, except for changing the
 * customer, which is a change of step. The width class decides which parts stand side by side and
 * which are stacked.
 */
#include <algorithm>

#include "zr_core/document.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/view.h"
#include "zr_desktop/screens/shared/customers/legends.h"

namespace zr_desktop::screens::order_form {
namespace {

std::string place_of(const zr_api::Customer& record) {
  return place_text(record.city.value_or(""), record.state.value_or(""));
}

// The order must have a customer; customer_card checks this before calling. The place comes from
// the separate customer record, which may be absent, and a part that does not apply is passed to
// joined as an empty string.
std::string customer_details(const OrderForm& form, const Translations& t) {
  const auto& customer = *form.order.customer;
  return joined({customer.trade_name ? customer.company_name : "", zr_core::document::format_tax_id(customer.tax_id),
                 form.customer_record ? place_of(*form.customer_record) : "",
                 customer.price_table ? t("orders.form.steps.priceTable", {{"table", *customer.price_table}}) : ""});
}

Element customer_card(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  Element about = column({muted(ctx.t("orders.form.customer"), 12)}).spacing(4).width(fill);
  if (form.order.customer)
    about.push(heading(display_name(*form.order.customer), 16)).push(muted(customer_details(form, ctx.t)));
  if (form.customer_record)
    about.push(customers::legend_badges(*form.customer_record, ctx.t, {.large = true}).padding({.top = 6}));
  // The press only asks for the customer step: move_on ignores it while the order is being sent,
  // and go_to_step checks that the step can be reached.
  Elements both{about, button(ButtonVariant::Outline, ctx.t("orders.form.steps.changeCustomer"), Icon::Repeat,
                              ButtonSize::Compact)
                           .on_press(send(GoToStep{FormStep::Customer}))};
  return (ctx.width_class == WidthClass::Phone ? column(std::move(both)) : row(std::move(both)))
      .spacing(16)
      .padding(20)
      .look(style::card);
}

// The two options differ only in the flag, which picks the texts, decides which one is checked and
// travels in the message. The description's key is the title's key with "Desc" added, as in
// orders.kind.bonusDesc, so both texts must exist for each kind.
Element kind_option(bool bonus, const OrderForm& form, const Translations& t, const Send<Message>& send) {
  const std::string key = bonus ? "orders.kind.bonus" : "orders.kind.sale";
  const bool chosen = bonus == form.bonus();
  return column({heading(t(key), 14), muted(t(key + "Desc"), 12)})
      .spacing(2)
      .width(fill)
      .padding(12, 16)
      .style(style::choice_card(chosen))
      .role(Role::Radio)
      .label(t(key))
      .checked(chosen)
      .on_press(send(SetBonus{bonus}));
}

Element branch_picker(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  constexpr float height = 44;
  // No branches is an error only once the account is there. Until then a blank as tall as the
  // buttons holds their place, so that the card does not jump when they arrive.
  if (ctx.branches.empty()) return ctx.account ? danger_text(ctx.t("common.noBranches")) : space(fill, height);
  Element choices = row().spacing(8);
  for (const Branch branch : ctx.branches) {
    // With no branch chosen yet this is false for every button, as an empty optional equals no
    // branch.
    const bool chosen = branch == form.order.branch;
    choices.push(button(text(branch_code(branch)).weight(chosen ? Weight::Semibold : Weight::Normal))
                     .width(fill)
                     .height(height)
                     .style(style::choice_pill(chosen))
                     .role(Role::Radio)
                     .checked(chosen)
                     .on_press(send(ChooseBranch{branch})));
  }
  const auto preferred = form.order.customer ? form.order.customer->preferred_branch : std::nullopt;
  // The customer's preferred branch is mentioned only if it is among those on offer. It is a hint
  // and selects nothing.
  const bool offered = preferred && std::ranges::count(ctx.branches, *preferred) > 0;
  choices.role(Role::Group).label(ctx.t("orders.form.branch"));
  return column({choices, offered
                              ? muted(ctx.t("orders.form.preferredBranch", {{"branch", branch_code(*preferred)}}), 12)
                              : Element{}})
      .spacing(8);
}

// The term is named only if the type has one, whereas the minimum is always spoken of, if only to
// say that there is none.
std::string terms_line(const zr_api::PaymentType& type, const Translations& t) {
  const auto minimum = minimum_of(type);
  return joined(
      {type.prazo_medio ? t("orders.form.maxAverageTerm") + " " + t.plural("orders.form.days", *type.prazo_medio) : "",
       minimum ? t("orders.form.minimumOrder") + " " + zr_core::format::format_money(*minimum)
               : t("orders.form.noMinimum")});
}

// The caption is drawn above the control and also set as its label, so the control carries its
// name by itself.
Element labelled_field(const std::string& caption, Element control) {
  return column({muted(caption, 12), control.label(caption)}).spacing(4);
}

// Names and codes are filled in step, so that the index the list reports finds the code of the
// name that was picked. Until the types have loaded, the list is empty and nothing is selected.
Element payment_type_list(const OrderForm& form, const Translations& t, const Send<Message>& send) {
  std::vector<std::string> names, codes;
  std::optional<std::size_t> selected;
  if (form.payment_types.value)
    for (const auto& type : *form.payment_types.value) {
      // Compared by address, which works only while the loop holds references into the form's own
      // list; a copied type would never match. The size is read before the name is added, so it is
      // this type's index: with two names in, the third type gets 2.
      if (&type == chosen_payment_type(form)) selected = names.size();
      names.push_back(type.descricao);
      codes.push_back(std::to_string(type.codigo_tipo_venda));
    }
  // The codes are captured by value, since the callback runs after this function has returned.
  return pick_list(t("orders.form.selectPaymentType"), names, selected,
                   [send, codes](std::size_t index) { send.now(ChoosePaymentType{codes[index]}); })
      .id("payment-type");
}

// The order of the checks matters: a failed load comes first and offers the retry even if a type
// is chosen, then the terms of the chosen type, then the notice that there are no types. While the
// list is still loading there is no footnote at all.
Element payment_footnote(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  const auto& types = form.payment_types;
  if (types.error) return failed_state(ctx, *types.error, send(RetryPaymentTypes{})).padding(8);
  if (const auto* type = chosen_payment_type(form)) return muted(terms_line(*type, ctx.t));
  if (types.value && types.value->empty()) return danger_text(ctx.t("orders.form.noPaymentTypes"));
  // The place of the terms line, which a choice fills.
  return types.value ? muted("") : Element{};
}

Element payment_card(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  using namespace std::chrono;
  const Translations& t = ctx.t;
  const bool beside = ctx.width_class == WidthClass::Huge;
  // The field shows the text as typed, not the order's date, so an unfinished date survives a
  // redraw. In the sample date 31 can only be the day, which shows the order of day and month in
  // the reader's language.
  const Element due_date =
      text_field(zr_core::dates::format_date(2026y / January / 31, ctx.language()), form.due_date_text)
          .id("due-date")
          .on_input(send.with<DueDateTyped>());
  // Side by side, the date keeps a fixed width and leaves the rest to the payment type; stacked,
  // it fills the row.
  Elements fields{labelled_field(t("orders.form.paymentType"), payment_type_list(form, t, send)),
                  labelled_field(t("orders.form.dueDate"), due_date).width(beside ? 176 : fill)};
  return section_card(t("orders.form.paymentType"), {},
                      column({(beside ? row(std::move(fields)) : column(std::move(fields))).spacing(12),
                              payment_footnote(form, ctx, send)})
                          .spacing(12));
}

}  // namespace

Element terms_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  const Translations& t = ctx.t;
  const Element kinds = row({kind_option(false, form, t, send), kind_option(true, form, t, send)})
                            .spacing(8)
                            .align_y(Align::Stretch)
                            .role(Role::Group)
                            .label(t("orders.kind.label"));
  Elements cards{section_card(t("orders.kind.label"), {}, kinds),
                 section_card(t("orders.form.branch"), {}, branch_picker(form, ctx, send))};
  // From Large upwards the two cards share a row and are stretched to one height; below that they
  // are stacked.
  Element choices =
      ctx.width_class >= WidthClass::Large ? row(std::move(cards)).align_y(Align::Stretch) : column(std::move(cards));
  // A bonus order has no payment terms, so its payment card is left out.
  return column({step_header(t("orders.form.steps.termsTitle"), t("orders.form.steps.termsHint")),
                 customer_card(form, ctx, send), choices.spacing(16),
                 form.bonus() ? Element{} : payment_card(form, ctx, send)})
      .spacing(16);
}

}  // namespace zr_desktop::screens::order_form
