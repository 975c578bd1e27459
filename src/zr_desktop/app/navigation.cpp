/*
 * Moves the signed-in window from place to place, for commands, keys and dropped files.
 * `run_command` first lets the sections hold the move back, then `navigate` closes what is open
 * and enters the section, and last the command is opened there. `navigate`, `run_command`,
 * `on_key` and `on_file_drag` read `app.signed_in` unchecked, so a user must be signed in when
 * they are called.
 */
#include "zr_base/path.h"
#include "zr_base/text.h"
#include "zr_desktop/app/shell.h"
#include "zr_desktop/perf.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::app {
namespace {

// The section a command lands in, which `run_command` enters before it opens the command itself.
Section section_of(const Command& wanted) {
  return match(
      wanted, [](const command::Navigate& to) { return to.section; },
      [](const command::OpenCustomer&) { return Section::Customers; },
      [](const command::OpenProduct&) { return Section::Products; },
      [](const command::OpenStockAlerts&) { return Section::Products; },
      [](const command::OpenOrder&) { return Section::Orders; },
      [](const command::OpenImportedOrder&) { return Section::Orders; },
      [](const command::OpenAnnouncement&) { return Section::Dashboard; });
}

/// The second step is left out when the first has signed the user out.
template <class Step>
AppTask then_in_sections(App& app, AppTask first, Step step) {
  // The caller has already run what made `first`, with its changes to App, so a sign-out in it
  // shows here. The step needs the sections, which are gone by then.
  if (app.signed_in) first += follow(app, step(*app.signed_in->sections, app.env()));
  return first;
}

AppTask start_new_order(App& app) {
  // Whatever the customer form holds is asked about first; after leaving it the order is started anew.
  auto [held, going] = sections::holds_back(*app.signed_in->sections, command::Navigate{Section::Orders}, app.env());
  if (held) return {};
  return follow(app, std::move(going)) + then_in_sections(app, navigate(app, Section::Orders), sections::new_order);
}

// Goes by the name alone and in either case: "May.XLSX" passes, and the content is not looked at.
bool is_order_sheet_file(const std::filesystem::path& file) {
  return zr_base::text::ascii_lower(zr_base::to_utf8(file.extension())) == ".xlsx";
}

}  // namespace

AppTask navigate(App& app, Section section) {
  // Indexed by the section's number, so the names must stay in the order of Section.
  constexpr const char* names[] = {"Dashboard", "Customers", "Products", "Orders", "Reports", "Settings"};
  perf::navigate(names[static_cast<int>(section)]);
  SignedIn& window = *app.signed_in;
  window.section = section;
  window.drawer_open = false;
  // A statement of its own, because the operands of a + have no fixed order: this way the sections
  // are closed before one is entered.
  AppTask closed = follow(app, sections::close_all(*window.sections, app.env()));
  // An account that failed to load is tried again with each move, unless a load is already under
  // way.
  AppTask account = window.account.error && !window.account.loading() ? load_account(app) : AppTask{};
  return std::move(closed) + std::move(account) + follow(app, sections::enter(*window.sections, section, app.env()));
}

// The drawer closes even if the command is then held back.
AppTask run_command(App& app, const Command& command) {
  app.signed_in->drawer_open = false;
  auto [held, going] = sections::holds_back(*app.signed_in->sections, command, app.env());
  if (held) return {};
  return follow(app, std::move(going)) +
         then_in_sections(app, navigate(app, section_of(command)),
                          [&](auto& all, const Env& env) { return sections::open(all, command, env); });
}

// F5 counts with whatever modifiers are down, Escape only on its own.
std::optional<Shortcut> shortcut_for_key(const zr_gui::KeyPress& press) {
  if (press.key == zr_gui::Key::F5) return Shortcut::Refresh;
  if (press.key == zr_gui::Key::Escape && !press.ctrl && !press.alt && !press.shift && !press.meta)
    return Shortcut::Back;
  // In the order of Shortcut.
  constexpr std::string_view keys = "123456nfr";
  // The place in `keys` is the shortcut's number: "3" is at 2, Products, and "n" at 6, NewOrder.
  // Text of another length is ruled out first, since `find` gives 0 for an empty string, which
  // would be Dashboard.
  const auto place = press.text.size() == 1 ? keys.find(zr_base::text::ascii_lower(press.text)) : keys.npos;
  return press.ctrl && !press.alt && place != keys.npos ? std::optional(static_cast<Shortcut>(place)) : std::nullopt;
}

AppTask on_key(App& app, Shortcut shortcut) {
  SignedIn& window = *app.signed_in;
  switch (shortcut) {
    // Inside an order already, the shortcut does nothing.
    case Shortcut::NewOrder: return sections::is_inside_order(*window.sections) ? AppTask{} : start_new_order(app);
    case Shortcut::FocusSearch: return zr_gui::focus_and_select(page_search_id);
    case Shortcut::Refresh: return follow(app, sections::refresh(*window.sections, window.section, app.env()));
    case Shortcut::Back:
      // Each press undoes one layer: the notice panel, else a dialog, else the section's own way
      // back.
      if (auto closed = sections::close_notice_panel(*window.sections, app.env()))
        return follow(app, std::move(*closed));
      if (auto closed = sections::close_dialog(*window.sections, app.env())) return follow(app, std::move(*closed));
      return run_command(app, sections::back_command(*window.sections, window.section));
    // Only the first six get here, and their numbers are those of Section. A shortcut added to the
    // enum needs a case of its own, or it is cast to a section that does not exist.
    default: return run_command(app, command::Navigate{static_cast<Section>(shortcut)});
  }
}

AppTask on_file_drag(App& app, const zr_gui::FileDrag& drag) {
  using Kind = zr_gui::FileDrag::Kind;
  const bool is_sheet = is_order_sheet_file(drag.path);
  // Whatever is not hovering, a drop included, clears the hint.
  app.drop_hover = drag.kind != Kind::Hovered ? DropHover::Nothing : is_sheet ? DropHover::Sheet : DropHover::OtherFile;
  if (drag.kind != Kind::Dropped) return {};
  if (!is_sheet) return show_toast(app, app.t("desktop.drop.notSheet"), true);
  // A form that is ready takes the sheet as it stands; otherwise a new order is started for it
  // first.
  return then_in_sections(app, sections::has_ready_form(*app.signed_in->sections) ? AppTask{} : start_new_order(app),
                          [&](auto& all, const Env& env) { return sections::import_sheet(all, drag.path, env); });
}

}  // namespace zr_desktop::app
