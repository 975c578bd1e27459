/*
 * Builds the warning banners shown with the order form: why an edited order was refused, that it
 * may already be at the server, what was adjusted when it was redone, and which lines were cut to
 * a branch's stock. Each notice function reads its own part of the form and returns an empty
 * element when it does not apply. Two of them can be dismissed by a message that clears their
 * state in update_items.
 */
#include "zr_base/text.h"
#include "zr_core/format/decimal.h"
#include "zr_desktop/screens/order_form/rejection.h"
#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/view.h"
#include "zr_ui/components/banner.h"

namespace zr_desktop::screens::order_form {
namespace {

namespace banner = zr_ui::components::banner;

// The title is copied into the banner, not moved, because the dismiss label still reads it.
Element warning(std::string title, OptionalText body, Action dismiss, const Translations& t) {
  return banner::view({.severity = banner::Severity::Warning,
                       .title = title,
                       .body = std::move(body),
                       .on_dismiss = std::move(dismiss),
                       .dismiss_label = t("desktop.window.closeNotice", {{"title", title}})});
}

std::string adjustment_text(const zr_api::RedoAdjustment& line, const Translations& t) {
  using zr_core::format::decimal::plain_text;
  // Something kept means a reduction, such as from 5 to 3. With nothing kept, the line was removed
  // and the reason completes a translation key, so each reason needs its text there.
  if (line.kept > 0)
    return t("orders.redo.reducedLine",
             {{"from", plain_text(line.requested)}, {"to", plain_text(line.kept)}, {"name", line.name}});
  return t("orders.redo.removedLine", {{"quantity", plain_text(line.requested)},
                                       {"reason", t("orders.sheet.issues." + line.reason)},
                                       {"name", line.name}});
}

Element refusal_notice(const OrderForm& form, const Translations& t) {
  if (form.mode != FormMode::Edit) return {};
  // An edited order without a recorded refusal still gets the banner, with a text saying the
  // reason is unknown. The empty action means there is no message to dismiss it.
  const auto& refusal = form.order.refusal;
  return warning(t("orders.redo.refusalTitle"),
                 refusal ? rejection_text(t, refusal, refusal) : t("orders.redo.refusalUnknown"), {}, t);
}

/// An earlier run may have sent it: the confirm asks the server first, and says so beforehand.
Element may_be_at_server_notice(const OrderForm& form, const Translations& t) {
  // Follows the flag alone, whatever the form's mode.
  if (!form.may_be_at_server) return {};
  return warning(t("orders.mayBeAtOffice"), t("orders.form.askedFirst"), {}, t);
}

Element adjustments_notice(const OrderForm& form, const Translations& t, const Send<Message>& send) {
  if (form.adjustments.empty()) return {};
  std::vector<std::string> lines;
  for (const auto& adjustment : form.adjustments) lines.push_back(adjustment_text(adjustment, t));
  // All adjustments share one banner, one to a line, and their number chooses the title's plural
  // form.
  return warning(t.plural("orders.redo.adjustmentsTitle", std::ssize(lines)), zr_base::text::join(lines, "\n"),
                 send(DismissAdjustments{}), t);
}

Element stock_notice(const OrderForm& form, const Translations& t, const Send<Message>& send) {
  if (!form.stock.notice) return {};
  // These are references into the notice on the form, bound by the order of its members, so
  // reordering those would swap the names here.
  const auto& [branch, names] = *form.stock.notice;
  const i18n::Arguments arguments{{"branch", branch_code(branch)}, {"names", zr_base::text::join(names, ", ")}};
  return warning(t.plural("orders.form.stockFitted", std::ssize(names), arguments), {}, send(DismissStockNotice{}), t);
}

}  // namespace

Elements adjustments_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  // The order here is the order of display. The list has four entries even if some are empty.
  return {refusal_notice(form, ctx.t), may_be_at_server_notice(form, ctx.t), adjustments_notice(form, ctx.t, send),
          stock_notice(form, ctx.t, send)};
}

}  // namespace zr_desktop::screens::order_form
