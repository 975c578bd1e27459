/*
 * Lays out the settings as a list of entries and the page of the chosen one. From
 * `WidthClass::Large` up the two stand side by side; below that either the list or a single page
 * shows, with a link back. `screen.page` and the width decide which: an entry sends `Select` with
 * its page, and the back link sends it with none.
 */
#include "zr_desktop/screens/settings/settings.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::screens::settings {
namespace {

// One entry of the list below the account's. The label is a translation key, looked up at each
// drawing, so the table can be constant and the words still follow the language.
struct PageEntry {
  SettingsPage page;
  const char* label_key;
  Icon mark;
};

// The entries appear in this order. Account is left out because `navigation` draws it first, with
// the avatar and the user's name; any other page needs a row here to be reached from the list.
constexpr PageEntry page_entries[] = {{SettingsPage::General, "settings.sections.general", Icon::Sliders},
                                      {SettingsPage::Appearance, "settings.sections.appearance", Icon::PaintPalette},
                                      {SettingsPage::Language, "settings.sections.language", Icon::Languages},
                                      {SettingsPage::Notifications, "settings.sections.notifications", Icon::Bell},
                                      {SettingsPage::Shortcuts, "settings.sections.shortcuts", Icon::Keyboard},
                                      {SettingsPage::Tray, "settings.sections.tray", Icon::AppWindow},
                                      {SettingsPage::About, "settings.sections.about", Icon::Info}};

// The account's entry is a card in both states and only its border colour tells whether it is
// current. The other entries are filled when current and otherwise react to the pointer.
Style entry_style(bool is_account, bool is_current) {
  if (is_account) return {style::outlined(color::surface, is_current ? color::border : Color{}, 16), {color::subtle}};
  return is_current ? Style{{.fill = color::muted, .radius = 16}} : style::hover_button(color::subtle, 16);
}

/// Without a current page it stands alone, and each entry points on.
Element navigation(std::optional<SettingsPage> current, const ViewContext& ctx, const Send<Message>& send) {
  // Comparing a page with an empty `current` gives false, so in the list that stands alone no
  // entry is styled as the current one.
  const auto entry = [&](SettingsPage page, Element lead, Element words) {
    Element shown =
        row({std::move(lead), words.width(fill), current ? Element{} : icon(Icon::ChevronRight, 16, color::muted_text)})
            .spacing(12)
            .center_y()
            .padding(page == SettingsPage::Account ? 12 : 10, 12)
            .style(entry_style(page == SettingsPage::Account, page == current))
            .on_press(send(Select{page}));
    // Beside the section it shows, each entry is a link to its section, the one shown said to be the current one: read
    // as a check box on or off, it would seem to be a setting.
    if (current)
      shown.checked(page == current)
          .role(Role::Link)
          .description(page == current ? ctx.t("nav.current") : std::string());
    return shown;
  };
  const std::string name = display_name(ctx.user);
  const Element account =
      column({heading(name, 14).one_line(), muted(ctx.user.email, 12).one_line(),
              text(ctx.t("settings.account.viewData")).size(12).medium().color(color::primary_text)})
          .spacing(1);
  Element list = column({entry(SettingsPage::Account, avatar(name), account), space(0, 8)}).spacing(6);
  for (const auto& [page, label_key, mark] : page_entries)
    list.push(entry(
        page, container(icon(mark, 18, color::primary_text)).square(36).center().background(color::primary_soft, 12),
        text(ctx.t(label_key)).medium()));
  return list;
}

Element body(const SettingsScreen& screen, const ViewContext& ctx, const Send<Message>& send) {
  // Only the side-by-side layout relies on this fallback: with no page chosen it shows the account
  // and marks its entry. The narrow layout returns with the list before the fallback is used.
  const SettingsPage page = screen.page.value_or(SettingsPage::Account);
  // The comparison needs `WidthClass` to be declared from narrow to wide. A window of 1100 is
  // Large and shows both parts; one of 800 is Medium and shows one at a time.
  if (ctx.width_class >= WidthClass::Large)
    return row({navigation(page, ctx, send).width(288),
                preferences_view(screen, page, ctx, send).width(fill).max_width(768)})
        .spacing(24);
  if (!screen.page) return navigation({}, ctx, send);
  return column({back_link(ctx.t("settings.title"), send(Select{})), preferences_view(screen, page, ctx, send)})
      .spacing(12);
}

}  // namespace

Element view(const SettingsScreen& screen, const ViewContext& ctx, const Send<Message>& send) {
  return scrolling_page(
      ctx, "settings",
      column({page_header(ctx, ctx.t("settings.title"), ctx.t("settings.subtitle")).padding({.top = 4, .bottom = 20}),
              body(screen, ctx, send)}));
}

}  // namespace zr_desktop::screens::settings
