#include "zr_api/procedures.h"
#include "zr_base/log.h"
#include "zr_desktop/app/shell.h"
#include "zr_desktop/drafts/older_files.h"
#include "zr_desktop/monitoring.h"
#include "zr_desktop/offline/store.h"

namespace zr_desktop::app {
namespace {

namespace log = zr_base::log;
namespace paths = zr_session::paths;
namespace vault = zr_session::vault;

Backend open_backend(const App& app, const zr_api::Session& session) {
  Backend backend{app.client.with_token(session.token)};
  if (!app.folders) return backend;
  const auto key = vault::store_key(*app.vault, session.user.id);
  if (!key) log::error(log_target, "the store key was not read", {{"error", key.error().text()}});
  backend.store =
      offline::open_store(paths::store_file(*app.folders, session.user.id), key ? std::optional(*key) : std::nullopt);

  const auto& before = app.preferences.remembered;
  drafts::migrate_kept_files(backend,
                             {paths::order_in_progress_json(*app.folders), paths::order_drafts_json(*app.folders)},
                             session.user.email, before ? std::optional(before->email) : std::nullopt);
  return backend;
}

}  // namespace

AppTask signed_in(App& app, zr_api::Session session) {
  if (const auto kept = vault::keep_session(*app.vault, session); !kept)
    log::warn(log_target, "the session was not kept; it lasts until the window closes",
              {{"error", kept.error().text()}});
  const zr_api::AuthUser& user = session.user;
  monitoring::set_user(user);
  SignedIn& window = app.signed_in.emplace(SignedIn{.user = user, .backend = open_backend(app, session)});
  window.branches = offline::account_branches(window.backend).value_or(window.branches);
  window.offline.pending = offline::pending_count(window.backend).value_or(0);

  app.preferences.remembered = {user.email, user.name.empty() ? std::nullopt : std::optional(user.name)};
  keep_preferences(app);
  app.auth = screens::auth::AuthScreens(app.preferences.remembered);

  auto started = sections::start(app.env(), app.folders);
  window.sections = std::move(started.sections);
  started.outcome += sections::enter(*window.sections, window.section, app.env());
  AppTask tasks = load_account(app) + start_sync_pass(app);
  return std::move(tasks) + follow(app, std::move(started.outcome));
}

AppTask sign_out(App& app) {
  if (!app.signed_in) return {};
  app.signed_in.reset();
  app.drop_hover = DropHover::Nothing;
  monitoring::set_user(std::nullopt);
  const auto forgotten = vault::forget_session(*app.vault);
  if (forgotten) return focus_login(app);
  log::warn(log_target, "the kept session was not forgotten", {{"error", forgotten.error().text()}});
  return show_toast(app, app.t("desktop.signOutFailed"), true) + focus_login(app);
}

AppTask focus_login(const App& app) { return zr_gui::focus(app.auth.remembered ? "login-password" : "login-email"); }

AppTask signed_out_update(App& app, screens::auth::Message message) {
  if (app.signed_in) return {};
  auto [outcome, session] = screens::auth::update(app.auth, std::move(message), app.client);
  return session ? signed_in(app, std::move(*session)) : follow(app, std::move(outcome));
}

AppTask load_account(App& app) {
  return fetch<AccountLoaded>(app.env(), app.signed_in->account.request,
                              [](const Backend& backend) { return zr_api::core_account(backend.api); })
      .map<Message>();
}

AppTask take_account(App& app, AccountLoaded loaded) {
  SignedIn& window = *app.signed_in;
  if (!window.account.take(loaded)) return {};
  if (is_signed_out(loaded.result)) return sign_out(app);
  if (!loaded.result) return {};
  window.branches = window.account.value->branches;
  offline::set_account_branches(window.backend, window.branches);
  return {};
}

}  // namespace zr_desktop::app
