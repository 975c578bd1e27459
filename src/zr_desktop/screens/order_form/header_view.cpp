/*
 * Draws the top of the order form: the title with its action buttons, and the progress through the
 * steps. Both are pure functions of the form and the view context, and presses go out as messages
 * through send. The progress has two shapes, a compact bar on phones and a row of step tabs
 * elsewhere, and both read their names from step_keys. where_am_i puts the same title, progress
 * and step name into one line of text.
 */
#include <array>

#include <fmt/format.h>

#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/view.h"

namespace zr_desktop::screens::order_form {
namespace {

using zr_api::ExportFormat;

// Indexed by the numeric value of FormStep, so the order here must match that enum. The number of
// steps is taken from this array.
constexpr std::array step_keys{"orders.form.steps.customer", "orders.form.steps.terms", "orders.form.steps.products",
                               "orders.form.steps.items", "orders.form.steps.review"};
constexpr int step_count = step_keys.size();

// Edit, Redo and Duplicate have subtitles of their own; the title above them differs for Edit
// alone.
Text subtitle_key(FormMode mode) {
  switch (mode) {
    case FormMode::Edit: return "orders.redo.editSubtitle";
    case FormMode::Redo: return "orders.redo.subtitle";
    case FormMode::Duplicate: return "orders.duplicate.subtitle";
    default: return "orders.form.subtitle";
  }
}

Element action_button(Text label, Icon shown, Action action) {
  return button(ButtonVariant::Outline, label, shown, ButtonSize::Compact).on_press(std::move(action));
}

// The enum's name for the format completes both translation keys, so renaming a format needs
// matching keys. The spinner appears on the button whose format is being exported, not on the
// other.
Element export_button(const OrderForm& form, ExportFormat format, const ViewContext& ctx, const Send<Message>& send) {
  const std::string name(zr_base::enum_name(format));
  const Icon idle = format == ExportFormat::Pdf ? Icon::FileText : Icon::Spreadsheet;
  return action_button(ctx.t("orders.export.format." + name), form.exporting == format ? Icon::Spinner : idle,
                       when(can_export(form), send(Export{format})))
      .tooltip(tip(ctx.t("orders.export.draftLabel." + name)), Side::Bottom);
}

// Places count from 0 and are shown from 1. A finished step shows a check, but the current one
// keeps its number even when it is complete.
Element step_mark(int place, bool current, bool done) {
  const Element inside =
      done && !current
          ? icon(Icon::Check, 16, color::primary_text)
          : text(std::to_string(place + 1)).semibold().color(current ? color::on_primary : color::muted_text);
  return container(inside).square(32).center().look(style::state_pill(current, done));
}

Element step_entry(const OrderForm& form, int place, const ViewContext& ctx, const Send<Message>& send) {
  const FormStep step{place};
  const bool current = step == form.step, done = is_complete(form, step);
  // Below the Large width class the current step alone is labelled; the others shrink to their
  // marks. The name is still given as the accessible label further down, so they can be told
  // apart.
  const bool labelled = current || ctx.width_class >= WidthClass::Large;
  const std::string name = ctx.t(step_keys[place]);
  const Element label = text(name)
                            .one_line()
                            .weight(current ? Weight::Semibold : Weight::Normal)
                            .color(current || done ? color::text : color::muted_text);
  Element entry = row({step_mark(place, current, done), labelled ? label : Element{}})
                      .spacing(8)
                      .center_y()
                      .padding({4, labelled ? 12.0f : 4.0f, 4, 4})
                      .style(style::hover_button(color::subtle, pill))
                      .role(Role::Tab)
                      .label(name)
                      .description(tab_place(ctx.t, static_cast<std::size_t>(place), step_keys.size(), current))
                      .checked(current);
  // The step the form is on leads nowhere when pressed, yet is a stop of its own: going back over the steps by keys,
  // a screen reader would otherwise tell the others and never the one shown.
  if (current) return entry.focusable();
  // Steps that cannot be reached yet get no press action, and neither does any other step while
  // the order is being submitted.
  return entry.on_press(when(!form.submitting() && can_reach(form, step), send(GoToStep{step})));
}

Element stepper(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  Element steps = row().spacing(8).center_y().role(Role::TabList);
  for (int place = 0; place < step_count; ++place) {
    // Each rule stands before its step and is coloured up to the current one. On the third step,
    // place 2, the rules before places 1 and 2 are coloured and those before 3 and 4 are plain.
    if (place > 0) steps.push(rule(FormStep{place} <= form.step ? color::primary.faded(0.6f) : color::border));
    steps.push(step_entry(form, place, ctx, send));
  }
  return steps;
}

// The bar is split by portions rather than pixels, so it fits any width. On step 2 of 5 the filled
// part takes portion 2 and the rest portion 3.
Element progress_bar(const OrderForm& form, const Translations& t) {
  const int number = static_cast<int>(form.step) + 1;
  // On the last step nothing is left ahead. An empty element stands in, so the filled part takes
  // the whole bar and no zero portion is made.
  const Element ahead = number < step_count ? space(portion(static_cast<float>(step_count - number)), 6) : Element{};
  const Element bar = row({space(portion(static_cast<float>(number)), 6).background(color::primary, pill), ahead})
                          .background(color::subtle, pill);
  const Element caption = row({muted(t("orders.form.steps.progress", {{"current", number}, {"total", step_count}})),
                               muted("·"), text(t(step_keys[number - 1])).semibold()});
  return column({bar, Element(caption).spacing(8)}).spacing(8);
}

}  // namespace

// Uses the same keys as the header and the phone's progress bar, so the text agrees with what is
// on screen. The step is counted from 1 for the reader and turned back into an index for its name.
std::string where_am_i(const OrderForm& form, const Translations& t) {
  const int number = static_cast<int>(form.step) + 1;
  return fmt::format("{}, {}, {}", t(form.mode == FormMode::Edit ? "orders.redo.editTitle" : "orders.form.title"),
                     t("orders.form.steps.progress", {{"current", number}, {"total", step_count}}),
                     t(step_keys[number - 1]));
}

Element header_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  const Translations& t = ctx.t;
  Element titles = column({heading(t(form.mode == FormMode::Edit ? "orders.redo.editTitle" : "orders.form.title"),
                                   ctx.width_class == WidthClass::Phone ? 24 : 30),
                           muted(t(subtitle_key(form.mode)))});
  // Export and email need an order that can_export accepts. Importing a sheet is closed just
  // during submission, and the template download and calculator stay open throughout.
  Element actions = wrap(
      {export_button(form, ExportFormat::Pdf, ctx, send), export_button(form, ExportFormat::Xlsx, ctx, send),
       action_button(t("orders.email.menuItem"), Icon::Mail, when(can_export(form), send(OpenEmail{}))),
       action_button(t("orders.sheet.import"), Icon::Spreadsheet, when(!form.submitting(), send(sheet::ChooseFile{}))),
       action_button(t("orders.sheet.download"), Icon::Download, send(sheet::OpenDownload{})),
       action_button(t("calculator.title"), Icon::Calculator, send(OpenCalculator{}))});
  // The six actions take about 900 px; with less than this the title beside them would be a word to a line.
  constexpr float least_width_for_one_row = 1200;
  // The titles fill the width left over, which pushes the actions to the far end when both share a
  // row. The list is moved into whichever layout is chosen.
  Elements both{titles.spacing(2).width(fill), actions.spacing(8)};
  // Compares the content's real width, not the width class, as the buttons need a certain number
  // of pixels.
  Element header = ctx.content_width >= least_width_for_one_row ? row(std::move(both)).spacing(16).center_y()
                                                                : column(std::move(both)).spacing(12);
  return header.padding({.top = 4, .bottom = 20});
}

// The phone shape cannot be pressed: it shows progress but sends no GoToStep.
Element progress_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  const bool narrow = ctx.width_class == WidthClass::Phone;
  return container(narrow ? progress_bar(form, ctx.t) : stepper(form, ctx, send)).padding(12, 20).look(style::card);
}

}  // namespace zr_desktop::screens::order_form
