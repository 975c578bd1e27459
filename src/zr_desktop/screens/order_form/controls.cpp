/*
 * Builds the controls that the order form's steps share, from rows of buttons and question dialogs
 * to long lists and the quantity input. The functions keep no state: those that need the order
 * read it from OrderForm, and what the user does goes back as a message through `send`. A long
 * list draws most rows only when they are in sight, which depends on knowing beforehand which of
 * them may be taller.
 */
#include "zr_desktop/screens/order_form/controls.h"

#include <algorithm>

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/order_form/rules.h"

namespace zr_desktop::screens::order_form {

Element danger_text(Text message) { return text(message).color(color::danger); }

// The heading where the reading of each step starts, rather than the first of its cards, which on the products is the
// summary below the products.
Element step_header(Text title, Text hint) {
  return column({heading(title).role(Role::Heading), muted(hint)}).spacing(2);
}

Element action_row(const ViewContext& ctx, Elements actions, Element leading) {
  if (ctx.width_class != WidthClass::Phone)
    return row({std::move(leading), spacer(), row(std::move(actions)).spacing(8)});
  // On a phone the order is turned round before `leading` is added, so Cancel, Save with a leading
  // Help stack as Save, Cancel, Help.
  std::ranges::reverse(actions);
  actions.push_back(std::move(leading));
  for (Element& action : actions) action.width(fill);
  return column(std::move(actions)).spacing(8);
}

Element confirm_dialog(const ViewContext& ctx, Question question) {
  // Read before the call below, which moves `leading` into the footer. A third place in the row of
  // buttons needs the wider dialog.
  const DialogSize size = question.leading ? DialogSize::Medium : DialogSize::Small;
  return dialog(ctx, {.title = question.title,
                      .body = muted(question.message),
                      .close = std::move(question.dismiss),
                      .footer = action_row(ctx, std::move(question.actions), std::move(question.leading)),
                      .size = size});
}

Element long_list(const LongList& list) {
  // A stretch of rows of equal height. It carries the builder and its first index, because its
  // rows are built later, as they come into sight.
  struct Run {
    Builder<std::size_t> build_row;
    std::size_t first;
  };
  // Places count from the start of the run: place 1 of a run that starts at row 3 is row 4.
  const auto build = [](const Run& run, std::size_t place) { return run.build_row(run.first + place); };
  Element runs = column().spacing(list.spacing).width(fill);
  std::size_t first = 0;
  // Goes one past the last row, so that the run still open at the end is pushed too. With five
  // rows of which row 2 may be taller, this gives a run of rows 0 and 1, row 2 by itself, then a
  // run of rows 3 and 4.
  for (std::size_t index = 0; index <= list.count; ++index) {
    if (index < list.count && !(list.may_be_taller && list.may_be_taller(index))) continue;
    // Two taller rows side by side, or one at the very start, leave no run between them to push.
    if (index > first)
      runs.push(windowed(index - first, list.row_height, {Run{list.build_row, first}, build}).spacing(list.spacing));
    if (index < list.count) runs.push(list.build_row(index));
    first = index + 1;
  }
  return runs;
}

Element divided_row(std::size_t index, Element content, float least_height) {
  // The first row has an empty strip as high as the others' line, and the content gives up that 1,
  // so a least height of 57 is 1 and 56 in every row.
  return column({index > 0 ? rule(color::border) : space(fill, 1),
                 container(std::move(content)).width(fill).min_height(least_height - 1).padding(8, 0).center_y()});
}

// These are the two sets for which quantity_input adds a note, so a new note there has to be
// counted here as well.
bool has_notes_under_quantity(const OrderForm& form, ProductCode code) {
  return form.over_stock.contains(code) || form.whole_units_hint.contains(code);
}

Element quantity_input(const OrderForm& form, ProductCode code, Text product, Text price, std::uint32_t maximum,
                       bool read_only, const ViewContext& ctx, const Send<Message>& send) {
  const i18n::Arguments of{{"product", product}};
  const Line* line = line_of(form, code);
  // A product with no line in the order counts as zero.
  const std::uint32_t quantity = line ? line->quantity : 0;
  const std::string key = std::to_string(code);

  const bool emptied = form.emptied_quantities.contains(code);
  const auto typed = form.quantity_texts.find(code);
  // The typed text wins over the number, so that drawing again does not rewrite it under the
  // cursor. Zero, or a field that was emptied, shows as blank with the hint "0".
  const std::string shown = typed != form.quantity_texts.end() ? typed->second
                            : quantity > 0 && !emptied         ? std::to_string(quantity)
                                                               : "";
  const bool capped = form.over_stock.contains(code);
  const std::string capped_to =
      capped ? ctx.t("orders.form.maxAllowed",
                     {{"quantity", zr_core::format::format_number(maximum, ctx.language(), 0, 3)}})
             : std::string();
  Element field = text_field("0", shown).width(56).padding(11, 6).center_x();
  // What the typed number was cut to is said with the field, not only painted beside it.
  field.id("quantity-" + key)
      .label(fmt::format("{}, {}", ctx.t("orders.form.quantityOf", of), price))
      .description(capped_to);
  if (!read_only) field.on_input(send.with<QuantityTyped>(code));
  // Only the loss of focus is reported, not its arrival.
  field.on_focus([left = send(QuantityLeft{code})](bool focused) {
    if (!focused) left();
  });
  // Unlike plus and typing, this ignores read_only: a quantity can still be lowered down to zero.
  const Element minus = icon_button(ButtonVariant::Secondary, Icon::Minus, 16)
                            .id("fewer-" + key)
                            .label(ctx.t("orders.form.decreaseOf", of))
                            .on_press(when(quantity > 0, send(RemoveOne{code})));
  // At a maximum of 5, a quantity of 5 or more gives the button no action.
  const Element plus = icon_button(ButtonVariant::Secondary, Icon::Plus, 16)
                           .id("more-" + key)
                           .label(ctx.t("orders.form.increaseOf", of))
                           .on_press(when(!read_only && quantity < maximum, send(AddOne{code})));

  // The field's 56 and two gaps of 6 leave 80 for the two buttons. The notes wrap within the same
  // width.
  constexpr float width = 148;
  Element control = column({row({minus, field, plus}).spacing(6).center_y()}).spacing(4).width(width);
  if (form.whole_units_hint.contains(code))
    control.push(muted(ctx.t("orders.form.wholeUnits"), 12).lines(2).role(Role::Alert));
  if (!capped) return control;
  // Said as it comes: the total that changes with it is said too, and without this the cut would go unheard.
  return control.push(danger_text(capped_to).size(12).role(Role::Alert));
}

Element next_button(const OrderForm& form, ButtonSize size, const ViewContext& ctx, const Send<Message>& send) {
  const bool to_review = form.step == FormStep::Items;
  // Going on from the products asks whether the order can be submitted; any other step asks only
  // whether it is itself complete.
  const bool ready = to_review ? can_submit(form) : is_complete(form, form.step);
  return button(ButtonVariant::Strong, ctx.t(to_review ? "orders.form.review" : "orders.form.steps.next"),
                Icon::ArrowRight, size)
      .id("order-next")
      .hands_focus_on()
      .on_press(when(ready, send(Next{})));
}

}  // namespace zr_desktop::screens::order_form
