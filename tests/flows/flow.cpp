#include "flows/flow.h"

#include "flows/order_acts.h"
#include "zr_desktop/app/app.h"
#include "zr_offline/store.h"
#include "zr_session/json_file.h"

namespace zr_test {
namespace {

namespace json_file = zr_session::json_file;
using zr_session::paths::preferences_json;

zr_api::ApiClient client_of(const BackOffice& office) {
  return zr_api::ApiClient::create(zr_api::Url::parse(office.url()).value()).value();
}

}  // namespace

void Flow::start(std::optional<std::string> invitation, bool settled) {
  // Ended before its client is replaced and before the preferences and the session are read below.
  driver_.reset();
  client_ = client_of(office);
  const zr_desktop::app::StartFlags flags{
      .client = *client_,
      .vault = vault,
      .folders = folders,
      .preferences = json_file::load_preferences(preferences_json(folders)),
      .session = kept_session ? std::nullopt : zr_session::vault::read_session(*vault).value_or(std::nullopt),
      .invite = std::move(invitation),
      .tour = tour,
      .release_key = release_key};
  // Follows the language just loaded, so the texts a test looks up match those the program shows.
  t = zr_desktop::i18n::Translations(zr_core::parse_language(flags.preferences.language));
  auto settings = zr_desktop::app::window_settings(false);
  // As the window asks of a screen that holds less than its designed least size.
  if (screen_room)
    settings.min_size = {std::min(settings.min_size.width, screen_room->width),
                         std::min(settings.min_size.height, screen_room->height)};
  // The lambda borrows `flags`, a local, so it must be called before `start` returns.
  driver_.emplace(
      settings, [&] { return zr_desktop::app::make_program(flags, kept_session); }, hold_workers);
  if (screen_room) ui().resize(*screen_room);
  if (settled) ui().settle();
}

void Flow::start_signed_in(std::string_view email) {
  ASSERT_TRUE(zr_session::vault::keep_session(
      *vault, zr_api::auth::sign_in(client_of(office), email, BackOffice::password()).value()));
  start();
}

std::shared_ptr<zr_offline::UserStore> Flow::user_store() {
  const auto session = zr_session::vault::read_session(*vault).value().value();
  return zr_offline::open_store(zr_session::paths::store_file(folders, session.user.id),
                                zr_session::vault::store_key(*vault, session.user.id).value());
}

void Flow::sign_in(std::string_view email) {
  if (ui().shows(t("login.notYou"))) ui().press(t("login.notYou"));
  ui().fill("login-email", email);
  // The closing newline submits the form; no button is pressed.
  ui().fill("login-password", BackOffice::password() + "\n");
}

void Flow::prefer(const std::function<void(zr_session::Preferences&)>& change) {
  driver_.reset();
  auto preferences = json_file::load_preferences(preferences_json(folders));
  change(preferences);
  ASSERT_TRUE(json_file::save_preferences(preferences_json(folders), preferences));
}

void Flow::search(std::string_view text, const zr_gui::testing::Target& field) {
  order_acts::search(ui(), text, field);
}

void Flow::while_held(const Target& call, const std::function<void()>& act) {
  // An earlier call of the same name would otherwise end the wait below at once.
  office.forget_received();
  office.hold(call);
  // Settling would wait for the very answer that is held back.
  ui().auto_settle = false;
  act();
  ui().wait_until([&] { return !office.received(call).empty(); });
}

void Flow::release_and_settle() {
  office.release();
  ui().auto_settle = true;
  ui().settle();
}

std::vector<std::string> Flow::moved_by(const std::function<void()>& act) {
  using Place = std::pair<std::string, int>;
  const auto places = [&] {
    std::map<Place, zr_gui::Rect> at;
    std::map<std::string, int> seen;
    // Names repeat, so a place is a name and its occurrence: two rows called "A" become {"A", 0}
    // and {"A", 1}.
    for (const auto& control : ui().controls()) at[{control.name, seen[control.name]++}] = control.rect;
    for (const auto& row : ui().rows()) at[{row.name, seen[row.name]++}] = row.rect;
    return at;
  };
  const auto before = places();
  act();
  std::vector<std::string> moved;
  for (const auto& [place, now] : places()) {
    const auto was = before.find(place);
    // What the act brought in has no earlier place and is not reported; nor is what it took away.
    if (was == before.end()) continue;
    const zr_gui::Rect& then = was->second;
    if (std::abs(now.x - then.x) > 1 || std::abs(now.y - then.y) > 1)
      moved.push_back(fmt::format("\"{}\" from {},{} to {},{}", place.first, then.x, then.y, now.x, now.y));
  }
  return moved;
}

}  // namespace zr_test
