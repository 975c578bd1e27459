/*
 * Draws the import preview or the download dialog from SheetState and sends SheetMessages back,
 * changing no state itself. The preview takes its body from the alternative that SheetImport
 * holds; for a checked sheet it stacks blocking issues, the facts, what confirming would replace,
 * then skipped rows and warnings. The download dialog shows the branch that branch_in_effect
 * gives, the same rule that update applies when the download starts, so the branch in sight is the
 * one fetched.
 */
#include "zr_desktop/screens/order_form/sheet/view.h"

#include <algorithm>
#include <cmath>

#include "zr_base/text.h"
#include "zr_core/document.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/order_form/controls.h"
#include "zr_desktop/screens/order_form/sheet/update.h"

namespace zr_desktop::screens::order_form::sheet {
namespace {

using zr_api::CheckedSheet;
using zr_api::ImportIssue;
using zr_api::IssueSeverity;

std::string branch_label(Branch branch) {
  switch (branch) {
    case Branch::Sadik: return "SADIK · MG";
    case Branch::Wmb: return "WMB · RS";
    // Takes every branch not named above, so a new one needs its own case to get its own label.
    default: return "TWB · SP";
  }
}

// Serves both the codes of a checked sheet's issues and the names of SheetError, so the two share
// one set of translation keys.
std::string issue_key(std::string_view code) { return "orders.sheet.issues." + std::string(code); }

/// With what the picked name led to, where that was no file: the user would look for a fault in the sheet.
std::string failure_text(const ReadFailed& failed, const Translations& t) {
  const std::string text = t(issue_key(zr_base::enum_name(failed.error)));
  switch (failed.not_a_file) {
    case NotAFile::Folder: return text + " " + t("orders.sheet.refused.folder");
    case NotAFile::Other: return text + " " + t("orders.sheet.refused.notFile");
    case NotAFile::Unknown: break;
  }
  return text;
}

// Narrower than parse_float, so that only ordinary numbers are reformatted: "-12.5" passes as the
// digit groups "12" and "5", while "1e5" and "1.2.3" do not.
bool is_plain_decimal(std::string_view value) {
  if (value.starts_with('-')) value.remove_prefix(1);
  const auto parts = zr_base::text::split(value, '.');
  return parts.size() <= 2 && std::ranges::all_of(parts, [](std::string_view digits) {
           return !digits.empty() && std::ranges::all_of(digits, zr_base::text::is_ascii_digit);
         });
}

std::string issue_text(const Translations& t, const ImportIssue& issue) {
  // A blocking issue gets its text alone, with no row, product code or values filled in.
  if (issue.severity == IssueSeverity::Blocking) return t(issue_key(issue.code));
  const auto number = [&](double amount) { return zr_core::format::format_number(amount, t.language(), 0, 3); };
  const std::string code = issue.product_code.value_or("");
  std::string value = issue.value.value_or("");
  // Both tests must hold for the value to be rewritten in the user's language; otherwise it is
  // shown just as the sheet gave it.
  if (const auto read = zr_base::text::parse_float(value); read && is_plain_decimal(value)) value = number(*read);
  // Without a product code the prefix names the row only. The available stock is rounded to a
  // whole number, halves upwards: 7.5 becomes 8 and 7.4 becomes 7, and an unknown stock reads as
  // 0.
  return t(code.empty() ? "orders.sheet.rowOnly" : "orders.sheet.rowPrefix",
           {{"row", issue.row.value_or(0)}, {"code", code}}) +
         " — " +
         t(issue_key(issue.code), {{"available", number(std::floor(issue.available.value_or(0) + 0.5))},
                                   {"count", issue.rows ? std::ssize(*issue.rows) : 0},
                                   {"value", value}});
}

std::string customer_text(const zr_api::RedoCustomer& customer) {
  constexpr std::size_t cnpj_length = 14;
  std::string tax_id = customer.tax_id.value_or("");
  // The length is measured on the normalized id, so punctuation does not decide. An id of any
  // other length stays as it came.
  if (zr_core::document::normalize_tax_id(tax_id).size() == cnpj_length)
    tax_id = zr_core::document::format_tax_id(tax_id);
  return joined({customer.company_name, tax_id});
}

Element facts(const CheckedSheet& checked, const Translations& t) {
  std::vector<DetailRow> rows;
  if (checked.customer) rows.push_back({t("orders.sheet.customer"), customer_text(*checked.customer)});
  rows.push_back({t("orders.sheet.branch"), branch_label(checked.branch)});
  rows.push_back({t("orders.sheet.validLines"), std::to_string(checked.lines.size())});
  // With no valid lines the total is left out, while the row above still says 0.
  if (!checked.lines.empty())
    rows.push_back({t("orders.sheet.estimatedTotal"), zr_core::format::format_money(checked.total)});
  return detail_grid(rows);
}

// Gives an empty element when no issue has this severity, so no title stands over an empty list. A
// rule is drawn before each entry but the first.
Element issue_group(const CheckedSheet& checked, IssueSeverity severity, Text title_key, const Translations& t) {
  Elements entries;
  for (const auto& issue : checked.issues)
    if (issue.severity == severity)
      entries.push_back(
          column({entries.empty() ? Element{} : rule(color::border), text(issue_text(t, issue)).padding(8, 0)}));
  if (entries.empty()) return {};
  // Made before the entries are moved into the column below, since the count is read from them.
  const Element title = muted(t(title_key, {{"count", std::ssize(entries)}}), 12).medium();
  return column({title, column(std::move(entries))}).spacing(4);
}

Element checked_body(const CheckedSheet& checked, const zr_api::Draft& order, const Translations& t) {
  Element body = column().spacing(16).width(fill);
  for (const auto& issue : checked.issues)
    if (issue.severity == IssueSeverity::Blocking) body.push(message_box(issue_text(t, issue)));
  body.push(facts(checked, t));

  const auto warn = [&](Text message) { body.push(message_box(message, color::warning, color::warning_soft)); };
  // Warns only when both customers are known and their codes differ. A blocked sheet cannot be
  // confirmed, so neither this warning nor the next applies to it.
  if (!checked.blocked && order.customer && checked.customer && order.customer->code != checked.customer->code)
    warn(t("orders.sheet.customerReplaces", {{"name", checked.customer->company_name}}));
  if (!checked.blocked && !order.lines.empty()) warn(t.plural("orders.sheet.replaceItems", std::ssize(order.lines)));

  body.push(issue_group(checked, IssueSeverity::Skipped, "orders.sheet.skippedTitle", t));
  return body.push(issue_group(checked, IssueSeverity::Warning, "orders.sheet.warningsTitle", t));
}

Element preview_buttons(const SheetImport& import, const ViewContext& ctx, const Send<SheetMessage>& send) {
  if (std::holds_alternative<Checking>(import)) return {};
  const auto* checked = std::get_if<CheckedSheet>(&import);
  // The same condition under which take_confirmed gives a sheet, so Confirm is offered only where
  // it has an effect.
  const bool usable = checked && !checked->blocked;
  // Drawn as a Ghost beside the primary confirm button, and as an Outline when it is the only one.
  const Element another =
      button(usable ? ButtonVariant::Ghost : ButtonVariant::Outline, ctx.t("orders.sheet.chooseAnother"))
          .on_press(send(ChooseFile{}));
  if (!usable) return action_row(ctx, {another});
  const auto label = ctx.t.plural("orders.sheet.confirm", std::ssize(checked->lines));
  return action_row(ctx, {another, button(ButtonVariant::Primary, label).on_press(send(Confirm{}))});
}

Element preview_view(const SheetImport& import, const zr_api::Draft& order, const ViewContext& ctx,
                     const Send<SheetMessage>& send) {
  const Translations& t = ctx.t;
  const Element body = match(
      import, [&](Checking) { return muted(t("orders.sheet.reading")); },
      [&](const ReadFailed& failed) { return message_box(failure_text(failed, t)); },
      [&](CheckFailed) { return message_box(t("orders.sheet.checkFailed")); },
      [&](const CheckedSheet& checked) { return checked_body(checked, order, t); });
  // Close is offered in every state, also while the file is being checked; update then cancels the
  // request.
  return dialog(ctx, {.title = t("orders.sheet.import"),
                      .body = body,
                      .close = send(Close{}),
                      .footer = preview_buttons(import, ctx, send)});
}

Element branch_field(std::optional<Branch> chosen, const ViewContext& ctx, const Send<SheetMessage>& send) {
  if (!chosen) return danger_text(ctx.t("common.noBranches"));
  std::vector<std::string> labels;
  for (const Branch branch : ctx.branches) labels.push_back(branch_label(branch));
  // `chosen` comes from branch_in_effect, which gives only members of this list, so the search
  // finds it. Any other value would give a place one past the last label.
  const auto place = static_cast<std::size_t>(std::ranges::find(ctx.branches, *chosen) - ctx.branches.begin());
  // Holds its own copy of the branches, so that an index picked later is looked up in the same
  // order as the labels were made.
  const auto pick = [send, branches = ctx.branches](std::size_t index) { send.now(BranchChosen{branches[index]}); };
  return labeled_field(ctx.t("orders.sheet.branch"), pick_list("", labels, place, pick));
}

Element download_view(const SheetDownload& download, const ViewContext& ctx, const Send<SheetMessage>& send) {
  const Translations& t = ctx.t;
  const auto branch = branch_in_effect(download, ctx);
  // The line under the box is its description: said with it, and in sight with it where the dialog scrolls.
  const std::string photos_note = t("orders.sheet.withPhotosDescription");
  // The message carries the wanted value, the opposite of the present one, and update stores it as
  // given.
  const Element photos =
      column({checkbox(t("orders.sheet.withPhotos"), download.with_photos, send(PhotosToggled{!download.with_photos}))
                  .description(photos_note),
              muted(photos_note, 12).padding({.left = 33})})
          .spacing(2);
  // With no error set this falls through to the server text, but the key is used only under the
  // test of download.error below.
  const auto error_key = download.error == ApiErrorClass::Unavailable  ? "orders.sheet.downloadFailed.offline"
                         : download.error == ApiErrorClass::Unreadable ? "desktop.unreadable"
                                                                       : "orders.sheet.downloadFailed.server";
  const Element body = column({muted(t("orders.sheet.downloadDescription")), branch_field(branch, ctx, send), photos,
                               download.error ? message_box(t(error_key)) : Element{}})
                           .spacing(16);
  // Can be pressed only with a branch and no download under way, which start_download checks
  // again. Since downloading() also covers the save dialog, the label stays on "downloading" until
  // the save ends.
  const Element start = wide_button(ButtonVariant::Strong, t(download.downloading() ? "orders.sheet.downloading"
                                                                                    : "orders.sheet.downloadAction"))
                            .on_press(when(branch && !download.downloading(), send(Download{})));
  return dialog(ctx,
                {.title = t("orders.sheet.download"), .body = body, .close = send(CloseDownload{}), .footer = start});
}

}  // namespace

// An import hides an open download dialog without closing it; the dialog is drawn again once
// `import` is cleared.
Element view(const SheetState& state, const zr_api::Draft& order, const ViewContext& ctx, Send<SheetMessage> send) {
  if (state.import) return preview_view(*state.import, order, ctx, send);
  return state.download ? download_view(*state.download, ctx, send) : Element{};
}

}  // namespace zr_desktop::screens::order_form::sheet
