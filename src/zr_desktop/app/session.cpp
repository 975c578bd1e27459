#include <thread>

#include "zr_api/procedures.h"
#include "zr_base/log.h"
#include "zr_base/text.h"
#include "zr_desktop/app/shell.h"
#include "zr_desktop/drafts_lane.h"
#include "zr_desktop/monitoring.h"
#include "zr_desktop/screens/shared/customers/texts.h"
#include "zr_offline/drafts/drafts.h"
#include "zr_offline/drafts/older_files.h"
#include "zr_offline/store.h"

namespace zr_desktop::app {
namespace {

namespace log = zr_base::log;
namespace paths = zr_session::paths;
namespace vault = zr_session::vault;

/// Blocks: the key's vault, the migrations and the move of older files into the store all wait for the disk.
StoreOpened open_store(Token sign_in, Backend backend, const std::shared_ptr<vault::Vault>& secrets,
                       const paths::Folders& folders, const zr_api::AuthUser& user,
                       const std::optional<std::string>& remembered_email) {
  const auto key = vault::store_key(*secrets, user.id);
  if (!key) log::error(log_target, "the store key was not read", {{"error", key.error().text()}});
  std::optional<zr_offline::StoreSetAside> set_aside;
  std::optional<zr_offline::StoreRefused> refused;
  backend.store = zr_offline::open_store(paths::store_file(folders, user.id), key ? std::optional(*key) : std::nullopt,
                                         &set_aside, &refused);
  zr_offline::drafts::migrate_kept_files(backend,
                                         {paths::order_in_progress_json(folders), paths::order_drafts_json(folders)},
                                         user.email, remembered_email);
  return {sign_in,
          backend.store,
          zr_offline::pending_count(backend).value_or(0),
          set_aside,
          !zr_offline::has_room_for_a_full_disk(backend),
          refused};
}

/// In the user's words: what became of the store, and of what waited in it.
std::string set_aside_text(const i18n::Translations& t, const zr_offline::StoreSetAside& set_aside) {
  if (!set_aside.damaged) return t("desktop.store.unopened");
  std::string text = t("desktop.store.damaged");
  // Where some were read, it would be untrue to say that the queued orders could not be.
  if (!set_aside.entries_lost)
    text += " " + t(set_aside.pending_carried > 0 ? "desktop.store.someLostUnknown" : "desktop.store.lostUnknown");
  else if (*set_aside.entries_lost > 0)
    text += " " + t.plural("desktop.store.lost", *set_aside.entries_lost);
  if (const auto& drafts = set_aside.back_as_drafts; !drafts.empty()) {
    std::vector<std::string> customers;
    // Each customer once, however many of their orders came back.
    for (const auto& draft : drafts)
      if (draft.customer)
        if (auto name = screens::customers::display_name(*draft.customer);
            std::ranges::find(customers, name) == customers.end())
          customers.push_back(std::move(name));
    text += " " + t.plural("desktop.store.redrafted", std::ssize(drafts),
                           {{"customers", zr_base::text::join(customers, ", ")}});
  }
  if (set_aside.values_lost) text += " " + t("desktop.store.draftsLost");
  return text;
}

/// Plainly, and with what waits: a store that is refused is no damage, and nothing of it is lost.
std::string refusal_text(const i18n::Translations& t, const zr_offline::StoreRefused& refused, std::uint64_t pending) {
  if (refused.unopened) return t("desktop.store.unopenable");
  std::string text = t("desktop.store.readOnly");
  if (pending > 0) text += " " + t.plural("desktop.store.waitingThere", static_cast<std::int64_t>(pending));
  return text;
}

/// The secret store's answer, when it comes. A window that closes meanwhile waits for none.
AppTask answer_of(App& app, const vault::SessionKeeper::Change& change, bool keeping) {
  const Token token = app.session_change = zr_gui::new_token();
  return AppTask([change, token, keeping](zr_gui::Runtime& runtime, const Send<Message>& send, std::stop_token stop) {
    runtime.spawn(stop, [change, token, keeping, send](std::stop_token stop) -> zr_gui::Action {
      auto result = change.wait(std::move(stop));
      if (!result) return {};
      return [send, message = SessionChanged{token, keeping, std::move(*result)}] { send.now(message); };
    });
  });
}

/// Once the screens have started on the part that opening checked.
AppTask check_whole_store(const SignedIn& window) {
  if (!window.backend.store) return {};
  return AppTask::work([sign_in = window.token, backend = window.backend](std::stop_token stop) -> Message {
    auto set_aside = zr_offline::check_store(backend, std::move(stop));
    return StoreChecked{sign_in, set_aside, set_aside ? zr_offline::pending_count(backend) : std::nullopt};
  });
}

}  // namespace

AppTask signed_in(App& app, zr_api::Session session, bool kept) {
  // The secret store may take as long as its bus lets it, which the window must not wait for.
  const auto keep = kept ? std::nullopt : std::optional(app.session_keeper->keep(session));
  AppTask keeping = keep ? answer_of(app, *keep, true) : AppTask{};
  const zr_api::AuthUser& user = session.user;
  monitoring::set_user(user);
  const auto before = app.preferences.remembered;
  SignedIn& window = app.signed_in.emplace(SignedIn{.user = user,
                                                    .backend = {app.client.with_token(session.token)},
                                                    .sections = sections::not_started(),
                                                    .opening = true});

  app.preferences.remembered = {user.email, user.name.empty() ? std::nullopt : std::optional(user.name)};
  if (app.preferences.remembered != before) keeping += keep_preferences_soon(app);
  app.auth = screens::auth::AuthScreens(app.preferences.remembered);

  if (!app.folders) return std::move(keeping) + store_opened(app, {window.token});
  // On a worker, so that the window shows at once; the screens start when the store is there to fall back on.
  return std::move(keeping) +
         AppTask::work([sign_in = window.token, backend = window.backend, secrets = app.vault, folders = *app.folders,
                        user, remembered = before ? std::optional(before->email) : std::nullopt,
                        keep](std::stop_token stop) {
           // Keeping the session may unlock a locked keyring, by the prompt for its password, which the key's reading
           // would otherwise find locked: the store would then not open at all.
           // A window that closes meanwhile opens none: the store would be written in as the program ends.
           if (keep && !keep->wait(stop)) return StoreOpened{sign_in};
           return open_store(sign_in, backend, secrets, folders, user, remembered);
         });
}

KeptSession ask_kept_session(std::shared_ptr<zr_session::vault::Vault> secrets) {
  std::promise<std::optional<zr_api::Session>> answer;
  KeptSession kept = answer.get_future().share();
  std::thread([secrets = std::move(secrets), answer = std::move(answer)]() mutable {
    try {
      const auto session = zr_session::vault::read_session(*secrets);
      if (!session)
        log::warn(log_target, "the credential store cannot be read; signing in again",
                  {{"error", session.error().text()}});
      answer.set_value(session.value_or(std::nullopt));
    } catch (...) {
      answer.set_exception(std::current_exception());
    }
  }).detach();
  return kept;
}

zr_gui::Subscriptions::Stream kept_session_answer(KeptSession kept, Send<Message> send) {
  using namespace std::chrono_literals;
  // Not a worker: those start only once the first frame is drawn, and an answer that comes before it should show in it.
  // A secret store that never answers keeps no closing window waiting.
  return {"kept session", [kept = std::move(kept), send](std::stop_token stop, const auto& post) {
            while (kept.wait_for(50ms) != std::future_status::ready)
              if (stop.stop_requested()) return;
            post(send(SessionRead{kept.get()}));
          }};
}

AppTask session_read(App& app, SessionRead read) {
  if (!std::exchange(app.reading_session, false)) return {};
  return read.session ? signed_in(app, std::move(*read.session), true) : focus_login(app);
}

bool waits_for_the_session(const App& app, const Message& message) {
  if (!app.reading_session) return false;
  const auto* system = std::get_if<SystemMessage>(&message);
  const auto* second_start = system ? std::get_if<instance::InstanceMessage>(system) : nullptr;
  // A second start without an invitation only asks for the window, which it brings forward at once.
  return std::holds_alternative<screens::auth::Message>(message) || std::holds_alternative<TourTick>(message) ||
         (second_start && second_start->invite_token);
}

/// Tells anew what stays of the store: the news of a refusal gives way to that of now, and what else it told stays.
void retell_store(App& app, SignedIn& window, std::vector<std::string> told, std::string refusal) {
  std::string kept;
  if (app.lasting_toast) {
    kept = app.lasting_toast->text;
    if (app.lasting_toast->token == window.refusal_told && !window.refusal_said.empty())
      if (const auto at = kept.find(window.refusal_said); at != std::string::npos) {
        kept.erase(at, window.refusal_said.size());
        while (!kept.empty() && kept.back() == ' ') kept.pop_back();
      }
  }
  if (!kept.empty()) told.insert(told.begin(), std::move(kept));
  if (!refusal.empty()) told.push_back(refusal);
  window.refusal_told.reset();
  window.refusal_said = std::move(refusal);
  if (told.empty()) {
    app.lasting_toast.reset();
    return;
  }
  show_lasting_toast(app, zr_base::text::join(told, " "));
  if (!window.refusal_said.empty()) window.refusal_told = app.lasting_toast->token;
}

AppTask store_retried(App& app, StoreOpened opened) {
  SignedIn& window = *app.signed_in;
  window.retrying_store = false;
  if (window.backend.store || !opened.store) {
    // Still refused: what it tells stays as it is.
    if (opened.refused) {
      window.store_refused = std::move(opened.refused);
      return {};
    }
    window.store_refused.reset();
    retell_store(app, window, {}, {});
    window.offline.pending = opened.pending;
    return window.backend.store ? start_sync_pass(app) : AppTask{};
  }
  // A store that would not open opens now, for writing or only for reading: it is taken as a start would take it, so
  // that an order in progress kept in it is offered back before any form can keep another over it.
  window.backend.store = std::move(opened.store);
  window.offline.pending = opened.pending;
  window.branches = zr_offline::account_branches(window.backend).value_or(window.branches);
  std::vector<std::string> told;
  if (opened.set_aside) told.push_back(set_aside_text(app.t, *opened.set_aside));
  if (!opened.refused && opened.disk_nearly_full) told.push_back(app.t("desktop.disk.nearlyFull"));
  retell_store(app, window, std::move(told),
               opened.refused ? refusal_text(app.t, *opened.refused, opened.pending) : std::string());
  window.store_refused = std::move(opened.refused);
  auto offered = sections::store_opened(*window.sections, app.env());
  // As at the start: the first pass once the whole store is checked.
  return check_whole_store(window) + follow(app, std::move(offered));
}

AppTask store_opened(App& app, StoreOpened opened) {
  if (opened.retried)
    return app.signed_in && app.signed_in->token == opened.sign_in ? store_retried(app, std::move(opened)) : AppTask{};
  if (!app.signed_in || app.signed_in->token != opened.sign_in || !app.signed_in->opening) return {};
  SignedIn& window = *app.signed_in;
  window.opening = false;
  window.backend.store = std::move(opened.store);
  window.branches = zr_offline::account_branches(window.backend).value_or(window.branches);
  window.offline.pending = opened.pending;

  auto started = sections::start(app.env(), app.folders);
  window.sections = std::move(started.sections);
  started.outcome += sections::enter(*window.sections, window.section, app.env());
  // The first pass once the whole store is checked, so that it neither meets a damaged page nor waits for the check.
  AppTask tasks = load_account(app) + (window.backend.store ? check_whole_store(window) : start_sync_pass(app));
  // Before an order is at stake, while space can still be freed.
  std::vector<std::string> told;
  if (opened.set_aside) told.push_back(set_aside_text(app.t, *opened.set_aside));
  if (opened.refused)
    told.push_back(refusal_text(app.t, *opened.refused, opened.pending));
  else if (opened.disk_nearly_full)
    told.push_back(app.t("desktop.disk.nearlyFull"));
  if (!told.empty()) show_lasting_toast(app, zr_base::text::join(told, " "));
  window.store_refused = std::move(opened.refused);
  if (window.store_refused) {
    window.refusal_told = app.lasting_toast->token;
    window.refusal_said = told.back();
  }
  return std::move(tasks) + follow(app, std::move(started.outcome));
}

AppTask retry_store(App& app) {
  if (!app.signed_in || !app.signed_in->store_refused || app.signed_in->retrying_store || !app.folders) return {};
  SignedIn& window = *app.signed_in;
  window.retrying_store = true;
  if (window.backend.store)
    return AppTask::work([sign_in = window.token, backend = window.backend](std::stop_token) -> Message {
      auto refusal = zr_offline::write_refusal(backend);
      return StoreOpened{
          .sign_in = sign_in,
          .pending = zr_offline::pending_count(backend).value_or(0),
          .refused = refusal ? std::optional(zr_offline::StoreRefused{.unopened = false, .error = std::move(*refusal)})
                             : std::nullopt,
          .retried = true};
    });
  return AppTask::work([sign_in = window.token, backend = window.backend, secrets = app.vault, folders = *app.folders,
                        user = window.user](std::stop_token) -> Message {
    auto opened = open_store(sign_in, backend, secrets, folders, user, std::nullopt);
    opened.retried = true;
    return opened;
  });
}

void store_refused_meanwhile(App& app, std::string error) {
  SignedIn& window = *app.signed_in;
  if (window.store_refused) return;
  window.store_refused = zr_offline::StoreRefused{.unopened = false, .error = std::move(error)};
  retell_store(app, window, {}, refusal_text(app.t, *window.store_refused, window.offline.pending));
}

AppTask store_checked(App& app, StoreChecked checked) {
  if (!app.signed_in || app.signed_in->token != checked.sign_in) return {};
  if (!checked.set_aside) return start_sync_pass(app);
  if (checked.pending) app.signed_in->offline.pending = *checked.pending;
  show_lasting_toast(app, set_aside_text(app.t, *checked.set_aside));
  return start_sync_pass(app);
}

bool waits_for_the_store(const App& app, const Message& message) {
  if (!app.signed_in || !app.signed_in->opening) return false;
  const auto* asked = std::get_if<Ask>(&message);
  return std::holds_alternative<SignedInMessage>(message) || std::holds_alternative<TourTick>(message) ||
         (asked && (std::holds_alternative<ask::Go>(*asked) || std::holds_alternative<ask::Queued>(*asked)));
}

AppTask sign_out(App& app, bool ended_at_office) {
  if (!app.signed_in) return {};
  // After what the screens still keep or clear of the order in progress, which a keeping would otherwise unmark.
  AppTask left(zr_gui::in_lane(
      drafts_lane, [backend = app.signed_in->backend] { zr_offline::drafts::mark_in_progress_left(backend); }));
  // What waits goes only once the same account signs in again: the user is to know that it is not lost.
  app.auth.ended_with_waiting = ended_at_office ? std::optional(app.signed_in->offline.pending) : std::nullopt;
  app.signed_in.reset();
  // It told of the store of the user who signed out.
  app.lasting_toast.reset();
  app.drop_hover = DropHover::Nothing;
  monitoring::set_user(std::nullopt);
  return std::move(left) + answer_of(app, app.session_keeper->forget(), false) + focus_login(app);
}

AppTask session_changed(App& app, SessionChanged changed) {
  if (changed.result) return {};
  if (changed.kept) {
    log::warn(log_target, "the session was not kept; it lasts until the window closes",
              {{"error", changed.result.error().text()}});
    return {};
  }
  log::warn(log_target, "the kept session was not forgotten", {{"error", changed.result.error().text()}});
  // A change asked for since decides what is kept now, and its answer tells of it.
  if (app.session_change != changed.change) return {};
  return show_toast(app, app.t("desktop.signOutFailed"), true);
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
  if (is_signed_out(loaded.result)) return sign_out(app, true);
  if (!loaded.result) return {};
  window.branches = window.account.value->branches;
  zr_offline::set_account_branches(window.backend, window.branches);
  return {};
}

}  // namespace zr_desktop::app
