/*
 * Draws the step where the order's lines and notes are edited. items_view picks a number of tiers
 * from the width, and that choice sets both the layout of each line and the row height given to
 * the long list, so the two must be changed together. Texts typed by the user are shown from the
 * form's own maps ahead of the stored values, so a field does not rewrite itself during typing.
 * Edits leave as messages keyed by product code.
 */
#include <algorithm>
#include <cmath>

#include "zr_core/format.h"
#include "zr_core/format/decimal.h"
#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/view.h"

namespace zr_desktop::screens::order_form {
namespace {

using zr_core::format::format_money;

/// How many tiers a line takes to fit its product, its fields and its total into the step's width.
enum class Tiers { One, Two, Three };

// The limits are inclusive: 760 still gives one tier, 759 gives two, 540 still two, and 539 three.
Tiers tiers_for(float width) { return width >= 760 ? Tiers::One : width >= 540 ? Tiers::Two : Tiers::Three; }

// Must leave room for the layout that line_view builds for the same tiers: each further tier adds
// 48.
float line_height(Tiers tiers) { return tiers == Tiers::One ? 80 : tiers == Tiers::Two ? 128 : 176; }

/// As typed; else, as of a kept order, the shortest digits of its hundredths with a full stop, in every language.
std::string discount_text(const OrderForm& form, const Line& line) {
  // Text kept by set_discount wins even where its value was limited, so a typed "150" stays "150"
  // although the line holds a full discount.
  if (const auto typed = form.discount_texts.find(line.sankhya_product_code); typed != form.discount_texts.end())
    return typed->second;
  // The stored discount is a fraction. Rounding at hundredths of a percent hides floating-point
  // residue: 0.0725 becomes 725, then 7.25. Zero gives an empty text, which lets the field's
  // placeholder show.
  const double percent = std::round(line.discount * 10000) / 100;
  return percent > 0 ? zr_core::format::decimal::plain_text(percent) : "";
}

Element discount_field(const OrderForm& form, const Line& line, const Translations& t, const Send<Message>& send) {
  // A bonus order has no discount field; the empty element takes its place in the tiers.
  if (form.bonus()) return {};
  const ProductCode code = line.sankhya_product_code;
  const std::string caption = t("orders.form.lineDiscount");
  Element field = text_field("0", discount_text(form, line)).width(80).padding(11, 12).center_x();
  // The id is built from the product code, not the row's index, so it stays with its product when
  // lines above are removed.
  field.id("discount-" + std::to_string(code))
      .label(t("orders.form.lineDiscountOf", {{"product", line.name}}))
      .on_input(send.with<DiscountTyped>(code));
  return row({muted(caption, 12).one_line(), field}).spacing(8).center_y();
}

Element line_view(const OrderForm& form, const Line& line, Tiers tiers, const ViewContext& ctx,
                  const Send<Message>& send) {
  const ProductCode code = line.sankhya_product_code;
  const Element names = column({text(line.name).medium().lines(2),
                                muted(joined({std::to_string(code), format_money(line.unit_price)}), 12).one_line()})
                            .spacing(2)
                            .width(fill);
  const Element about = row({product_picture(ctx, picture_of(line), 44, 44), names}).spacing(12).center_y();
  const Element quantity =
      quantity_input(form, code, line.name, format_money(line.unit_price), most_allowed(form, code), false, ctx, send);
  const Element discount = discount_field(form, line, ctx.t, send);
  // An emptied field leaves the old quantity on the line until the field is left, so the total is
  // shown as 0 here instead of being computed from that quantity.
  const bool counted = !form.emptied_quantities.contains(code);
  const auto amount = counted ? zr_core::order_money::line_total(line) : 0;
  // In one tier the fixed width lines the totals up from row to row; in the other layouts the
  // total fills what its tier has left.
  const Element total = heading(zr_core::format::format_cents(amount), 14)
                            .one_line()
                            .width(tiers == Tiers::One ? 112 : fill)
                            .height(40)
                            .center_y()
                            .align_x(Align::End);
  // Sends RemoveLine, which takes the whole line away at once, unlike emptying the quantity field.
  const Element remove = icon_button(ButtonVariant::Ghost, Icon::Trash, 16)
                             .id("remove-" + std::to_string(code))
                             .label(ctx.t("orders.form.removeOf", {{"product", line.name}}))
                             .on_press(send(RemoveLine{code}));

  // Aligned at the top, so that a warning under the quantity moves nothing.
  const auto tier = [](Elements parts) { return row(std::move(parts)).spacing(12); };
  // The quantity, discount, total and remove button share a tier while there is room. With three
  // tiers the discount and total move below, and a spacer keeps the remove button at the far end.
  switch (tiers) {
    case Tiers::One: return tier({about, tier({quantity, discount, total, remove})}).center_y();
    case Tiers::Two: return column({about, tier({quantity, discount, total, remove})}).spacing(8);
    default: return column({about, tier({quantity, spacer(), remove}), tier({discount, total})}).spacing(8);
  }
}

Element lines_view(const OrderForm& form, Tiers tiers, const ViewContext& ctx, const Send<Message>& send) {
  // Carries what a row needs besides the form, since build_row captures nothing and receives
  // everything through its parameters.
  struct Shown {
    Tiers tiers;
    ViewContext ctx;
    Send<Message> send;
  };
  const auto build_row = [](const OrderForm& form, const Shown& shown, std::size_t index) {
    return divided_row(index, line_view(form, form.order.lines[index], shown.tiers, shown.ctx, shown.send),
                       line_height(shown.tiers));
  };
  // Rows are built by index from the form's current lines. Heights are taken as equal, except that
  // a row with notes under its quantity is marked as one that may be taller.
  return long_list({.count = form.order.lines.size(),
                    .row_height = line_height(tiers),
                    .may_be_taller =
                        [&form](std::size_t index) {
                          return has_notes_under_quantity(form, form.order.lines[index].sankhya_product_code);
                        },
                    .build_row = {form, Shown{tiers, ctx, send}, build_row}});
}

Element no_lines(const Translations& t, const Send<Message>& send) {
  // With no lines, the card offers a way to the products step instead of an empty list.
  return column({muted(t("orders.form.noItems")),
                 button(ButtonVariant::Outline, t("orders.form.steps.addProducts"), {}, ButtonSize::Compact)
                     .on_press(send(GoToStep{FormStep::Products}))})
      .spacing(12);
}

Element notes_field(const std::string& notes, const Translations& t, const Send<Message>& send) {
  constexpr float least_height = 144, text_line = 19, frame = 32;
  // The box grows with the line breaks in the notes. Four breaks make five lines, 32 + 95 = 127,
  // so the least height of 144 holds; five breaks give 146 and the box starts to grow. Long lines
  // that wrap are not counted.
  const float height = frame + text_line * static_cast<float>(std::ranges::count(notes, '\n') + 1);
  return text_area(t("orders.form.notes"), notes, std::max(least_height, height))
      .id("order-notes")
      .on_input(send.with<NotesEdited>());
}

}  // namespace

Element items_view(const OrderForm& form, float width, const ViewContext& ctx, const Send<Message>& send) {
  const Translations& t = ctx.t;
  const auto& lines = form.order.lines;
  // As the summary counts them: a line whose field was emptied counts nothing until a number comes.
  const auto counted = static_cast<std::int64_t>(counted_line_count(form));
  // The card's count may be lower than the number of rows, as rows with an emptied quantity are
  // still listed.
  return column({step_header(t("orders.form.steps.itemsTitle"), t("orders.form.steps.itemsHint")),
                 section_card(t("orders.form.items", {{"count", counted}}), {},
                              lines.empty() ? no_lines(t, send) : lines_view(form, tiers_for(width), ctx, send))
                     .spacing(8),
                 section_card(t("orders.form.steps.notesTitle"), {}, notes_field(form.order.notes, t, send))})
      .spacing(16);
}

}  // namespace zr_desktop::screens::order_form
