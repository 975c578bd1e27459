/*
 * Draws the signed-in window: navigation at the side or in a drawer, the bar on top, the section's
 * screen, and one floating layer at most. `page_layout` works out a ViewContext from the width
 * once and hands it to all the parts, so that they agree on the width class and on the room left
 * for content. Nothing here changes App: controls send messages, which come back through
 * `dispatch`, and the next drawing shows the result.
 */
#include "zr_base/text.h"

#include <fmt/format.h>
#include "zr_desktop/app/shell.h"
#include "zr_desktop/build_settings.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::app {
namespace {

using zr_session::Preferences;
using zr_session::ThemePreference;

// Both the sidebar's padding and the content width in `context_of` use it, so the two change
// together.
constexpr float sidebar_margin = 12;

// The class is the number of bounds reached, so the enumerators must ascend from 0. A width of
// 1100 reaches 640, 768 and 1024 and gives 3; exactly 768 gives 2, and anything under 640 gives 0.
WidthClass width_class_of(float width) {
  constexpr float bounds[] = {640, 768, 1024, 1280, 1536};
  return static_cast<WidthClass>(std::ranges::count_if(bounds, [&](float bound) { return width >= bound; }));
}

// At Medium the sidebar is collapsed whatever the preference says; at other widths the preference
// decides.
bool is_collapsed(WidthClass width_class, const Preferences& preferences) {
  return width_class == WidthClass::Medium || preferences.sidebar_collapsed;
}
float sidebar_width(bool collapsed) { return collapsed ? 68 : 240; }

ViewContext context_of(const App& app, float width) {
  // One padding for each of the six classes `width_class_of` can give.
  constexpr float paddings[] = {16, 24, 24, 24, 32, 40};
  const WidthClass width_class = width_class_of(width);
  const float padding = paddings[static_cast<int>(width_class)];
  // What the sidebar takes from the width, margin included. Below Medium there is no sidebar, and
  // the drawer lies over the page without narrowing it.
  const float beside =
      width_class < WidthClass::Medium ? 0 : sidebar_margin + sidebar_width(is_collapsed(width_class, app.preferences));
  // The content width leaves out the sidebar and the padding on both sides. At 1100 with the
  // sidebar expanded that is 1100 - 252 = 848, less 2 * 24, so 800, unless `max_page_width` is
  // under 848. The last value is true only when the account failed to load and no earlier one is
  // there to show.
  return {app.surroundings(),
          app.images,
          app.environment,
          app.is_dark(),
          width,
          width_class,
          padding,
          std::min(width - beside, max_page_width) - 2 * padding,
          !app.signed_in->account.value && app.signed_in->account.error};
}

}  // namespace

// Outside the unnamed namespace because `dispatch` needs the same id to focus the current entry
// when the drawer opens.
std::string nav_item_id(Section section) { return fmt::format("nav-{}", static_cast<int>(section)); }

namespace {

std::vector<NavEntry> nav_items(Section shown, const Translations& t, const Send<Message>& send) {
  constexpr std::pair<const char*, Icon> items[] = {{"nav.dashboard", Icon::Dashboard}, {"nav.customers", Icon::Users},
                                                    {"nav.products", Icon::Package},    {"nav.orders", Icon::Cart},
                                                    {"nav.reports", Icon::BarChart},    {"nav.settings", Icon::Gear}};
  std::vector<NavEntry> entries;
  for (const auto& [key, mark] : items) {
    // The count so far is the section's number, so `items` must keep the order of Section: Orders
    // is added when three entries are there, and gets 3.
    const auto section = static_cast<Section>(entries.size());
    const bool current = section == shown;
    // Pressing an entry goes through `run_command`, so a form with unsaved input can still hold
    // the move back.
    entries.push_back({t(key), send(ask::Go{command::Navigate{section}}), current, mark, nav_item_id(section),
                       current ? t("nav.current") : std::string()});
  }
  return entries;
}

NavAccount account_footer(const ViewContext& ctx, const Send<Message>& send) {
  // A user with a `sub_rep_id` is shown as a sub_rep, whatever the role says.
  const std::string role = fmt::format("roles.{}", ctx.user.sub_rep_id ? "sub_rep" : zr_base::enum_name(ctx.user.role));
  return {ctx.user.email, fmt::format("{} · v{}", ctx.t(role), build_settings::version), ctx.t("chrome.signOut"),
          send(ask::SignOutChosen{})};
}

// Shared by the sidebar and the drawer. Collapsed, the brand shrinks to its first character; the
// space in the middle takes up the spare height and keeps the account at the foot.
Element navigation(const SignedIn& window, bool collapsed, const ViewContext& ctx, const Send<Message>& send) {
  const std::string brand = ctx.t("brand");
  const Element name =
      collapsed ? heading(zr_base::text::first_chars(brand, 1)).center_x() : heading(brand).one_line().padding(0, 16);
  return column({Element(name).width(fill).height(44).center_y(),
                 nav_list(nav_items(window.section, ctx.t, send), collapsed), space(shrink, fill),
                 nav_account(account_footer(ctx, send), collapsed)})
      .spacing(18);
}

// Empty below Medium, where the drawer takes its place.
Element sidebar(const SignedIn& window, const ViewContext& ctx, const Send<Message>& send) {
  if (ctx.width_class < WidthClass::Medium) return {};
  const bool collapsed = is_collapsed(ctx.width_class, ctx.preferences);
  return container(
             navigation(window, collapsed, ctx, send).width(sidebar_width(collapsed)).padding(12).look(style::card))
      .padding({sidebar_margin, 0, sidebar_margin, sidebar_margin});
}

Element drawer(const SignedIn& window, const ViewContext& ctx, const Send<Message>& send) {
  // The width is checked along with the flag, so that a window widened while the drawer is open
  // does not show the navigation twice.
  if (!window.drawer_open || ctx.width_class >= WidthClass::Medium) return {};
  // Small has a fixed width, and below it the drawer takes three quarters of the window: 410 gives
  // 307.5, rounded to 308.
  const float width = std::round(ctx.width_class == WidthClass::Small ? 384 : 0.75f * ctx.window_width);
  // A short window, as at twice the scale, scrolls it down to the account at its foot.
  const Element panel = scroll(navigation(window, false, ctx, send).padding(24))
                            .stretch_content()
                            .width(width)
                            .height(fill)
                            .look(style::floating(color::surface, {0, 24, 24, 0}));
  return on_backdrop(panel, send(NavDrawer{false})).padding(0).align_x(Align::Start);
}

// One button with two uses: below Medium it opens the drawer, above it toggles the sidebar. At
// Medium there is none, as the sidebar is collapsed there regardless and a toggle would show no
// effect.
Element menu_button(const SignedIn& window, const ViewContext& ctx, const Send<Message>& send) {
  if (ctx.width_class == WidthClass::Medium) return {};
  const bool opens_drawer = ctx.width_class < WidthClass::Medium;
  // Flips the value found when the ask is granted, not the one in sight when the button was drawn,
  // so two quick presses cancel out.
  const ask::Prefer toggle_sidebar{
      [](Preferences& preferences) { preferences.sidebar_collapsed = !preferences.sidebar_collapsed; }};
  return icon_button(ButtonVariant::Ghost, opens_drawer ? Icon::Menu : Icon::Sidebar, 20)
      .label(ctx.t(opens_drawer ? "chrome.openMenu" : "chrome.toggleSidebar"))
      .expanded(opens_drawer ? window.drawer_open : !ctx.preferences.sidebar_collapsed)
      .on_press(opens_drawer ? send(NavDrawer{true}) : send(toggle_sidebar));
}

std::string offline_words(const SignedIn& window, const Translations& t) {
  const OfflineState& state = window.offline;
  // What waits in a store that takes no writes waits for it, and not for a connection.
  const bool unwritable = window.store_refused && !window.store_refused->unopened;
  // Waiting changes are told before a missing connection, so "no connection" appears only when
  // nothing waits.
  return state.pending > 0 ? t.plural(unwritable ? "desktop.offline.waitingForWrites" : "desktop.offline.waiting",
                                      static_cast<std::int64_t>(state.pending))
                           : t("desktop.offline.noConnection");
}

/// `brief` shows only its mark and how many wait, for a bar too narrow for its words, which it is still named by.
Element offline_banner(const SignedIn& window, const Translations& t, const Send<Message>& send, bool brief) {
  const OfflineState& state = window.offline;
  // Shown when the service is unreachable or changes wait, even if only one of the two holds.
  if (!state.unreachable && state.pending == 0) return {};
  const std::string words = offline_words(window, t);
  const Icon mark = state.unreachable ? Icon::WifiOff : Icon::Refresh;
  // In brief, the count stands in for the words; with nothing waiting there is no count, and the
  // mark stands alone. Both keep the full words as their label.
  Element shown =
      !brief ? button(ButtonVariant::Outline, words, mark, ButtonSize::Compact)
      : state.pending > 0
          ? button(ButtonVariant::Outline, std::to_string(state.pending), mark, ButtonSize::Compact).label(words)
          : icon_button(ButtonVariant::Outline, mark, 18).label(words);
  // A press starts a sync pass, and is off while one is under way.
  return container(shown.id("offline-banner").on_press(when(!state.pass.pending(), send(SyncNow{}))))
      .role(Role::Alert)
      .label(words);
}

Element theme_switch(const ViewContext& ctx, const Send<Message>& send) {
  // Worked out from the theme in sight, not from the preference, so the press leads to the
  // opposite of what the user sees. The value is fixed when the button is drawn.
  const auto other = ctx.dark ? ThemePreference::Light : ThemePreference::Dark;
  return icon_button(ButtonVariant::Ghost, ctx.dark ? Icon::Sun : Icon::Moon, 20)
      .label(ctx.t("chrome.toggleTheme"))
      .role(Role::Switch)
      .checked(ctx.dark)
      .description(ctx.t(ctx.dark ? "settings.themeDark" : "settings.themeLight"))
      .on_press(send(ask::Prefer{[other](Preferences& preferences) { preferences.theme = other; }}));
}

Element top_bar(const App& app, const ViewContext& ctx, const Send<Message>& send) {
  const SignedIn& window = *app.signed_in;
  const auto update = [&](bool brief) {
    return update_offer::update_button(app.update, ctx, send.to<update_offer::Message>(), brief);
  };
  const Element menu = menu_button(window, ctx, send);
  const Element bell = sections::notifications_button(*window.sections, ctx, send_to_sections(app, send));
  const Element theme = theme_switch(ctx, send);
  // The banner keeps its place in the bar at every width, so that nothing moves as it comes and goes: where the words
  // do not fit, it says them by its mark and count, and then the update offer by its mark.
  const auto fits = [&](const Elements& items) {
    // Empty items take neither width nor gap. Four items of 40, 120, 40 and 40 need 240 + 4 * 8 =
    // 272, which must not exceed the content width; the page padding is already out of that.
    float taken = 0;  // each one and the gap before it, the first after the spacer
    for (const Element& item : items)
      if (item) taken += zr_gui::asked_size(item, ctx.content_width).width + 8;
    return taken <= ctx.content_width;
  };
  // Both start at full length and give way in turn. The second check measures the banner as
  // already shortened, so the offer keeps its words if that was enough.
  Element banner = offline_banner(window, ctx.t, send, false);
  Element offer = update(false);
  if (!fits({menu, banner, offer, bell, theme})) banner = offline_banner(window, ctx.t, send, true);
  if (!fits({menu, banner, offer, bell, theme})) offer = update(true);
  return container(row({menu, spacer(), banner, offer, bell, theme})
                       .spacing(8)
                       .center_y()
                       .height(64)
                       .max_width(max_page_width)
                       .padding(0, ctx.page_padding))
      .center_x();
}

/// At most one is shown.
Element floating_layer(const App& app, const ViewContext& ctx, const Send<Message>& send) {
  // The order is the precedence: the update dialog hides the recovery dialog, and either hides the
  // notice panel.
  const auto& all = *app.signed_in->sections;
  if (Element layer = update_offer::update_dialog(app.update, ctx, send.to<update_offer::Message>())) return layer;
  if (Element layer = sections::recovery_dialog(all, ctx, send_to_sections(app, send))) return layer;
  return sections::notice_panel(all, ctx, send_to_sections(app, send));
}

}  // namespace

// The token is taken when the window is drawn, so a press on something drawn for an earlier
// sign-in is dropped by `signed_in_update`.
Send<sections::SectionMessage> send_to_sections(const App& app, const Send<Message>& send) {
  return send.to<sections::SectionMessage>([sign_in = app.signed_in->token](auto message) {
    return ForSection{sign_in, std::move(message)};
  });
}

// Needs a signed-in user, like the helpers it calls.
Element page_layout(const App& app, float width, const Send<Message>& send) {
  const ViewContext ctx = context_of(app, width);
  const SignedIn& window = *app.signed_in;
  const Element screen = container(sections::view(*window.sections, window.section, ctx, send_to_sections(app, send)))
                             .width(fill)
                             .height(fill)
                             .page("section-" + std::to_string(static_cast<int>(window.section)))
                             .region();
  return row({sidebar(window, ctx, send).region(), column({top_bar(app, ctx, send).region(), screen})})
      .overlay(drawer(window, ctx, send))
      .overlay(floating_layer(app, ctx, send));
}

}  // namespace zr_desktop::app
