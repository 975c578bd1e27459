/*
 * Draws the share dialog over a host's page, and over that the question of which price table to
 * use. Everything shown follows from ShareDialog; presses only send messages, and the next drawing
 * shows what update made of them. The order in which the overlays are added matters, since both
 * can be present at once.
 */
#include "zr_desktop/screens/product_share/product_share.h"
#include "zr_desktop/screens/shared/products/display.h"
#include "zr_session/preferences.h"

namespace zr_desktop::screens::product_share {
namespace {

// The picture takes 70% of the dialog body's width, held between 200 and 560. In a window 300 wide
// the body is at most 300 - 32 - 56 = 212, whose 70% is 148.4, so the side becomes 200. The upper
// limit is reached from a body of 800.
float picture_side(const ViewContext& ctx) {
  const float body_width = std::min(ctx.window_width - 32, static_cast<float>(DialogSize::Large)) - 56;
  return std::clamp(body_width * 0.7f, 200.0f, 560.0f);
}

Element actions(const ShareDialog& share, const ViewContext& ctx, const Send<Message>& send) {
  const bool loading = share.prices_request.pending();
  // With no field chosen in the preferences there would be no text to copy, so the button is off.
  const bool has_fields = !zr_core::product::parse_share_fields(ctx.preferences.share_fields).empty();
  const auto action = [&](Text key, Icon shown) {
    return button(ButtonVariant::Outline, ctx.t(key), shown, ButtonSize::Compact);
  };
  // Only the copy button waits for the prices; the picture can be saved meanwhile.
  return wrap({action("products.copy", loading ? Icon::Spinner : Icon::Copy)
                   .on_press(when(has_fields && !loading, send(Copy{}))),
               action("products.image.download", Icon::Download).on_press(send(DownloadPicture{}))})
      .spacing(8)
      .width(fill)
      .align_x(Align::End);
}

// Needs a product to be set, which over checks before calling.
Element picture_dialog(const ShareDialog& share, const ViewContext& ctx, const Send<Message>& send) {
  return dialog(ctx, {.title = share.product->name,
                      .body = products::enlarged_picture(ctx, *share.product, picture_side(ctx)),
                      .close = send(Close{}),
                      .footer = actions(share, ctx, send),
                      .size = DialogSize::Large});
}

Element table_row(const TableEntry& entry, bool chosen, const ViewContext& ctx, Action choose) {
  // A table without a name is shown by its code.
  const Element name =
      text(entry.table.name.value_or(entry.table.code)).weight(chosen ? Weight::Semibold : Weight::Normal).width(fill);
  return row({choice_mark(chosen), name, products::price_line(ctx, entry.price)})
      .spacing(12)
      .center_y()
      .padding(12)
      .style(style::option_row(chosen))
      .role(Role::Radio)
      .checked(chosen)
      .on_press(std::move(choose));
}

Element pick_dialog(const TablePick& pick, const ViewContext& ctx, const Send<Message>& send) {
  Element tables = column().spacing(4);
  // The index is what ChooseTable sends back, so the rows must keep the order of the entries.
  for (std::size_t index = 0; index < pick.entries.size(); ++index)
    tables.push(table_row(pick.entries[index], index == pick.selected, ctx, send(ChooseTable{index})));
  // Rows report themselves as radio buttons, and this group gives them a common label.
  tables.role(Role::Group).label(ctx.t("products.share.pickTitle"));
  // The box sends the opposite of what it shows; the state itself changes in update.
  const Element always =
      column({checkbox(ctx.t("products.share.alwaysUse"), pick.always_use, send(AlwaysUse{!pick.always_use})),
              muted(ctx.t("products.share.alwaysUseHint"), 12)})
          .spacing(8);
  const Element copy = button(ButtonVariant::Strong, ctx.t("products.copy"), Icon::Copy).on_press(send(CopySelected{}));
  return dialog(ctx, {.title = ctx.t("products.share.pickTitle"),
                      .body = column({muted(ctx.t("products.share.pickDescription")), tables, always}).spacing(16),
                      .close = send(CancelPick{}),
                      .footer = row({spacer(), copy})});
}

}  // namespace

// The question is added after the picture dialog, so it lies on top. Cancelling it clears only the
// pick, and the picture dialog stays open beneath.
Element over(Element page, const ShareDialog& share, const ViewContext& ctx, const Send<Message>& send) {
  if (share.product) page.overlay(picture_dialog(share, ctx, send));
  if (share.pick) page.overlay(pick_dialog(*share.pick, ctx, send));
  return page;
}

}  // namespace zr_desktop::screens::product_share
