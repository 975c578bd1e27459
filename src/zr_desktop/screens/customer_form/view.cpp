/*
 * Draws the customer form page from the form's state and changes none of it: presses go out as
 * messages through `send`. `view` gathers the form, the context and `send` into one `Inputs`, from
 * which the section builders read texts, errors and field elements. Only the body of the selected
 * tab is built, while the tab row, the options failure and the footer stay on the page whichever
 * tab is open. The leave question and the city dialog lie over the page, one at a time.
 */
#include "zr_desktop/screens/customer_form/customer_form.h"

#include "zr_desktop/screens/customer_form/inputs.h"

namespace zr_desktop::screens::customer_form {
namespace {

// An empty `Element` stands for no message, so callers put the result straight into a column
// without checking first.
Element error_line(const OptionalText& error) {
  return error ? text(*error).color(color::danger).role(Role::Alert) : Element{};
}

// The red dot comes from the errors of the whole form. It is the only sign here of a wrong field
// on a tab that is not open, since `tab_body` builds just the selected one.
Element tabs(const Inputs& in) {
  const auto wrong = tabs_with_errors(in.form);
  // The value of the enum serves as the tab's position out of 3 in its description. The order of
  // `FormTab` must therefore match the order in the row below, and the 3 must follow the number of
  // tabs.
  const auto tab = [&](FormTab shown, Text key) {
    const bool selected = in.form.tab == shown;
    return row({text(in.t(key)).medium().one_line(),
                wrong.contains(shown) ? space(8, 8).background(color::danger, 4) : Element{}})
        .spacing(6)
        .center_y()
        .padding(6, 14)
        .style(style::segment(selected))
        .checked(selected)
        .on_press(in.send(TabSelected{shown}))
        .role(Role::Tab)
        .description(tab_place(in.ctx.t, static_cast<std::size_t>(shown), 3, selected));
  };
  return wrap({tab(FormTab::Data, "tabData"), tab(FormTab::Addresses, "tabAddresses"),
               tab(FormTab::Contacts, "tabContacts")})
      .spacing(8)
      .role(Role::TabList);
}

/// Without the options no line of business, price table or state can be chosen.
Element options_failure(const Inputs& in) {
  // `view` places this outside `tab_body`, so the failure and its retry button are seen from each
  // tab.
  if (!in.form.options.error) return {};
  return row({text(failure_text(in.ctx.t, *in.form.options.error)).medium().color(color::danger).width(fill),
              button(ButtonVariant::Outline, in.ctx.t("globalError.retry"), Icon::Refresh, ButtonSize::Compact)
                  .on_press(in.send(OptionsRetried{}))})
      .spacing(12)
      .center_y()
      .padding(12, 16)
      .background(color::danger_soft, 16);
}

Element contact_card(const Inputs& in, std::size_t index) {
  // The last contact gets no remove button, so presses here cannot bring the list down to zero.
  const Element remove = in.form.registration.contacts.size() > 1
                             ? button(ButtonVariant::Ghost, in.t("removeContact"), {}, ButtonSize::Compact)
                                   .on_press(in.edit(ContactRemoved{index}))
                             : Element{};
  // Shown counting from 1, while the messages keep the index from 0: the contact at index 0 is
  // titled with number 1.
  const std::string title = in.ctx.t("customerForm.contact", {{"number", std::to_string(index + 1)}});
  // The index goes into the field's address, which keeps the same `Field` on two cards apart.
  const auto field = [&](Field which, Text label_key, Text placeholder_key = {}) {
    return in.field({.field = which, .contact = index}, label_key, placeholder_key);
  };
  // Relies on `WidthClass` being ordered from narrow to wide. The five fields take five rows in
  // one column, three rows in two and two rows in three.
  const std::size_t columns = in.ctx.width_class == WidthClass::Phone ? 1
                              : in.ctx.width_class < WidthClass::Huge ? 2
                                                                      : 3;
  const Element fields = grid({field(Field::ContactName, "contactName"), field(Field::ContactRole, "contactRole"),
                               field(Field::ContactPhone, "contactPhone", "phonePlaceholder"),
                               field(Field::ContactMobile, "contactMobile", "phonePlaceholder"),
                               field(Field::ContactEmail, "contactEmail", "emailPlaceholder")},
                              columns, 16);
  return card(column({row({heading(title).width(fill), remove}).center_y(), fields}).spacing(16)).padding(20);
}

Element contacts_tab(const Inputs& in) {
  const std::size_t count = in.form.registration.contacts.size();
  Element tab = column({error_line(in.error_text("contacts"))}).spacing(16);
  for (std::size_t index = 0; index < count; ++index) tab.push(contact_card(in, index));
  // With one contact fewer than the maximum the button is still there, and the contact it adds
  // makes it disappear.
  if (count < zr_core::registration::max_contacts)
    tab.push(button(ButtonVariant::Outline, in.t("addContact"), Icon::Plus).on_press(in.edit(ContactAdded{})));
  return tab;
}

// Contacts are the default, so every path returns an element. A tab added to `FormTab` shows the
// contacts until it gets a case of its own.
Element tab_body(const Inputs& in) {
  switch (in.form.tab) {
    case FormTab::Data: return data_tab(in);
    case FormTab::Addresses: return addresses_tab(in);
    default: return contacts_tab(in);
  }
}

// While a save is pending the button changes its text and does not send `SavePressed`, so a second
// press cannot start another save. Cancel keeps its action during that time.
Element footer(const Inputs& in) {
  const bool saving = in.form.save.pending();
  return row({button(ButtonVariant::Strong, in.t(saving ? "saving" : "save"))
                  .on_press(when(!saving, in.send(SavePressed{}))),
              button(ButtonVariant::Ghost, in.ctx.t("common.cancel")).on_press(in.send(Cancelled{}))})
      .spacing(12);
}

Element leave_dialog(const Inputs& in) {
  if (!in.form.leave_dialog) return {};
  // Also used as the dialog's close action: dismissing the question counts as staying, and
  // discarding takes an explicit press.
  const Action stay = in.send(LeaveAnswered{false});
  Element keep = button(ButtonVariant::Outline, in.t("leaveStay")).on_press(stay);
  Element leave = button(ButtonVariant::Danger, in.t("leaveDiscard")).on_press(in.send(LeaveAnswered{true}));
  // Stacked in a narrow window, as the order form's are.
  Element footer = in.ctx.width_class == WidthClass::Phone
                       ? column({std::move(keep).width(fill), std::move(leave).width(fill)}).spacing(8)
                       : row({spacer(), row({std::move(keep), std::move(leave)}).spacing(8)});
  return dialog(
      in.ctx,
      {.title = in.t("leaveTitle"), .body = muted(in.t("leaveBody")), .close = stay, .footer = std::move(footer)});
}

}  // namespace

// The back link and the cancel button both send `Cancelled`, so the two ways out are handled
// alike.
Element view(const CustomerForm& form, const ViewContext& ctx, Send<Message> send) {
  const Inputs in{form, ctx, send};
  const Element header = column({back_link(ctx.t("customers.title"), send(Cancelled{})),
                                 page_header(ctx, in.t("title"), in.t("subtitle"))})
                             .spacing(8);
  // The lines above the buttons grow upwards from the page's bottom edge, which the buttons keep to.
  const Element check_fields = form.errors.empty() ? Element{} : error_line(in.t("fixErrors"));
  const Element page = column({header, tabs(in), options_failure(in), tab_body(in)}).spacing(16);
  Element shown =
      titled_page(page_with_footer(ctx, "customer-form", page,
                                   column({check_fields, error_line(form.error_text), footer(in)}).spacing(12)),
                  "customer-form-page", in.t("title"));
  // An `Element` tests false when empty, which is how a closed dialog is told from an open one.
  // The leave question comes first and hides the city dialog while it is asked.
  if (Element asking = leave_dialog(in)) return shown.overlay(std::move(asking));
  return shown.overlay(city_dialog(in));
}

}  // namespace zr_desktop::screens::customer_form
