#include "zr_desktop/screens/order_form/order_form.h"

#include "zr_core/format.h"
#include "zr_desktop/screens/order_form/controls.h"
#include "zr_desktop/screens/order_form/rules.h"

namespace zr_desktop::screens::order_form {

Element recovery_dialog(const ViewContext& ctx, const zr_api::Draft& draft, RecoveredAs kept, Action resume,
                        Action discard) {
  const Translations& t = ctx.t;
  const i18n::Arguments arguments{
      {"total", zr_core::format::format_cents(zr_core::order_money::totals(draft.lines).total)},
      {"customer", draft.customer ? display_name(*draft.customer) : ""}};
  const Element buttons =
      action_row(ctx, {button(ButtonVariant::Outline, t("orders.recovery.discard")).on_press(discard),
                       button(ButtonVariant::Strong, t("orders.recovery.continue")).on_press(std::move(resume))});
  // Never that nothing was lost where the last changes may be; and never that the program closed when the user left
  // the order.
  const std::string key = kept.unsure && kept.left ? "orders.recovery.leftUnsure"
                          : kept.unsure            ? "orders.recovery.unsure"
                          : kept.left              ? "orders.recovery.left"
                                                   : "orders.recovery.description";
  const std::string message =
      draft.lines.empty() ? t(key + "NoItems", arguments) : t.plural(key, std::ssize(draft.lines), arguments);
  Element layer = dialog(ctx, {.title = t(draft.editing ? "orders.recovery.editTitle" : "orders.recovery.title"),
                               .body = muted(message),
                               .close = std::move(discard),
                               .footer = buttons});
  // A stray press beside the dialog must not throw the order away.
  return layer.mouse({});
}

}  // namespace zr_desktop::screens::order_form
