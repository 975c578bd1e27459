/*
 * Builds the settings pages and picks the one to draw. A control shows a value from
 * `ctx.preferences` and, when used, sends an `ask::Prefer` that carries a function to write the
 * new value. Nothing is written here, so a control shows its new state only once it is drawn again
 * with changed preferences. The functions come from `set`, which check boxes, pick lists and the
 * sharing fields share. `preferences_view` is the way in, and it passes the account page on to
 * `account_view`.
 */
#include "zr_session/preferences.h"

#include <fmt/format.h>

#include "zr_core/product.h"
#include "zr_desktop/build_settings.h"
#include "zr_desktop/screens/settings/settings.h"
#include "zr_desktop/screens/shared/page.h"
#include "zr_session/paths.h"

namespace zr_desktop::screens::settings {
namespace {

using zr_session::Preferences;
using zr_session::ThemePreference;

// One entry of a pick list: the words shown, and the value that is stored when it is picked.
template <class Value>
struct Choice {
  std::string label;
  Value value;
};

/// Builds the pages, whose controls show a preference and ask for its change.
struct Pages {
  // The context and the sender are held by reference, so a `Pages` must not outlive the call that
  // draws with it. What runs later has to take copies.
  const ViewContext& ctx;
  const Send<Message>& send;
  // Must stay below `ctx`: members are initialised in the order they are declared, and this one
  // reads `ctx`.
  const Translations& t = ctx.t;

  template <class Value>
  static ask::Prefer set(Value Preferences::*preference, Value value) {
    // The function runs after the drawing is done, so it holds copies of the member pointer and
    // the value. It writes one field of the preferences it is given and leaves the others as it
    // finds them.
    return {[=](Preferences& preferences) { preferences.*preference = value; }};
  }

  Element check(Text label_key, bool Preferences::*preference) const {
    const bool on = ctx.preferences.*preference;
    // The new value is settled when the box is drawn: a box drawn as on sends false. The message
    // sets a value and does not flip one, so applying it twice gives the same result as once.
    return checkbox(t(label_key), on, send(set(preference, !on)));
  }

  /// A preference that is none of the choices shows as the first.
  template <class Value>
  Element choice_list(Text name, Value Preferences::*preference, std::vector<Choice<Value>> choices) const {
    std::vector<std::string> labels;
    std::size_t selected = 0;
    for (const auto& [label, value] : choices) {
      // The size is read before the label is pushed, so it is the index of this very choice. With
      // the theme at System, the third of three, two labels are already in and `selected` becomes
      // 2.
      if (value == ctx.preferences.*preference) selected = labels.size();
      labels.push_back(label);
    }
    // The list calls this after `choice_list` has returned, so the choices are copied in, and the
    // sender gets a copy of its own. As `set` is static, `this` is not captured and the callback
    // does not depend on the life of `Pages`. The index fits `choices` because `labels` was filled
    // in the same order.
    const auto pick = [=, send = send](std::size_t index) { send.now(set(preference, choices[index].value)); };
    return pick_list(name, labels, selected, pick).width(fill).max_width(320).label(std::string(name));
  }

  Element labelled(Text label_key, Element control, Text hint_key = {}) const {
    return column({muted(t(label_key)).medium(), std::move(control), hint_key.empty() ? Element{} : muted(t(hint_key))})
        .spacing(8);
  }

  Element section(Text title_key, Text description_key, Elements content, float spacing = 12) const {
    return section_card(t(title_key), t(description_key), column(std::move(content)).spacing(spacing).width(fill));
  }

  // The sharing fields use this as the count of grid columns, and `about` only asks whether it is
  // two.
  std::size_t columns() const { return ctx.width_class == WidthClass::Phone ? 1 : 2; }

  Element share_table(const std::optional<zr_api::FilterOptions>& options) const {
    // The choice without a table comes first, so it also shows when the stored code is not in the
    // list, as happens until the options have loaded. Showing it does not change what is stored;
    // only a pick does.
    std::vector<Choice<OptionalText>> choices{{t("settings.sharing.ask"), std::nullopt}};
    if (options)
      for (const auto& table : options->price_tables) choices.push_back({table.name.value_or(table.code), table.code});
    return choice_list(t("settings.sharing.table"), &Preferences::share_table, std::move(choices));
  }

  Element share_fields() const {
    // The preference keeps the fields as one text. It is parsed once for the drawing, and each box
    // then carries the whole text as it would be with its own field toggled, not just that field.
    const auto chosen = zr_core::product::parse_share_fields(ctx.preferences.share_fields);
    Elements boxes;
    for (const auto field : zr_base::enum_values<zr_core::product::ProductField>())
      boxes.push_back(checkbox(
          t(fmt::format("settings.sharing.field.{}", zr_base::enum_name(field))), std::ranges::count(chosen, field) > 0,
          send(set(&Preferences::share_fields, zr_core::product::share_fields_text(toggle_item(chosen, field))))));
    return grid(std::move(boxes), columns(), 12);
  }

  // The one page here that needs loaded data: the price tables come from `screen.options`, and the
  // other controls work without them.
  Element general(const SettingsScreen& screen) const {
    return column({section("settings.general.products", "settings.general.productsDescription",
                           {check("settings.general.imageClick", &Preferences::enlarge_pictures),
                            muted(t("settings.general.imageClickHint"))}),
                   section("settings.sharing.title", "settings.sharing.description",
                           {labelled("settings.sharing.table", share_table(screen.options.value),
                                     "settings.sharing.tableHint"),
                            labelled("settings.sharing.fields", share_fields(), "settings.sharing.fieldsHint")},
                           24)})
        .spacing(16);
  }

  Element appearance() const {
    const Element themes = choice_list<ThemePreference>(t("settings.theme"), &Preferences::theme,
                                                        {{t("settings.themeLight"), ThemePreference::Light},
                                                         {t("settings.themeDark"), ThemePreference::Dark},
                                                         {t("settings.themeSystem"), ThemePreference::System}});
    return section("settings.sections.appearance", "settings.appearanceDescription",
                   {labelled("settings.theme", themes)});
  }

  Element language() const {
    // The languages are named by literals, each in its own language, so they read the same
    // whatever language is set. The tag beside each is what is stored.
    return section("settings.sections.language", "settings.languageDescription",
                   {choice_list<std::string>(t("settings.sections.language"), &Preferences::language,
                                             {{"Português", "pt-BR"}, {"English", "en"}, {"Español", "es"}})});
  }

  Element notifications() const {
    return section("settings.desktopNotifications", "settings.desktopNotificationsDescription",
                   {check("settings.desktopNotificationsToggle", &Preferences::desktop_notifications)});
  }

  Element shortcuts() const {
    // The keys are plain text and nothing is bound here, so a change to a shortcut has to be made
    // in these strings as well.
    return column({key_value_section(t("settings.sections.shortcuts"),
                                     {{t("settings.shortcuts.pages"), "Ctrl+1 … Ctrl+6"},
                                      {t("settings.shortcuts.newOrder"), "Ctrl+N"},
                                      {t("settings.shortcuts.search"), "Ctrl+F"},
                                      {t("settings.shortcuts.refresh"), "F5"},
                                      {t("settings.shortcuts.back"), "Esc"}},
                                     false),
                   muted(t("settings.shortcuts.description"))})
        .spacing(8);
  }

  Element tray() const {
    return section("settings.sections.tray", "settings.tray.description",
                   {check("settings.tray.closeToTray", &Preferences::close_to_tray),
                    check("settings.tray.startWithWindows", &Preferences::start_with_windows)});
  }

  Element about() const {
    using namespace build_settings;
    // A build with an empty `privacy_url` gets no link. The addresses and the version are turned
    // into strings of their own for the rows and the message.
    return column({key_value_section(zr_session::paths::product_title,
                                     {{t("settings.version"), std::string(version)},
                                      {t("settings.environment"), std::string(ctx.environment)}},
                                     columns() == 2),
                   privacy_url.empty()
                       ? Element{}
                       : link_button(t("settings.sections.privacy"), send(ask::OpenLink{std::string(privacy_url)}))})
        .spacing(12);
  }
};

}  // namespace

Element preferences_view(const SettingsScreen& screen, SettingsPage page, const ViewContext& ctx,
                         const Send<Message>& send) {
  const Pages pages{ctx, send};
  switch (page) {
    case SettingsPage::General: return pages.general(screen);
    case SettingsPage::Appearance: return pages.appearance();
    case SettingsPage::Language: return pages.language();
    case SettingsPage::Notifications: return pages.notifications();
    case SettingsPage::Shortcuts: return pages.shortcuts();
    case SettingsPage::Tray: return pages.tray();
    case SettingsPage::About: return pages.about();
    // Account is the one page without a case above, and it is drawn here. A page added to the enum
    // without a case would also show the account.
    default: return account_view(ctx, send);
  }
}

}  // namespace zr_desktop::screens::settings
