#pragma once

#include "zr_api/types/account.h"
#include "zr_base/match.h"
#include "zr_desktop/backend.h"
#include "zr_desktop/i18n/translations.h"
#include "zr_desktop/screens/outcome.h"
#include "zr_gui/gui.h"

/// What every screen is made with.
namespace zr_desktop {

using i18n::Translations;
using zr_base::match;
using zr_gui::Element;
using zr_gui::Request;
using zr_gui::Send;
using zr_gui::Task;
using zr_gui::Token;

/// What updates and views are told of the signed-in window.
struct Surroundings {
  const Translations& t;
  const zr_session::Preferences& preferences;
  const zr_api::AuthUser& user;
  /// Null until the server has answered.
  const zr_api::AccountProfile* account;
  /// The account's, or the last known while there is no profile.
  const std::vector<zr_core::Branch>& branches;

  zr_core::Language language() const { return t.language(); }
};

/// Handed to every update. Tasks copy what they need of it.
struct Env : Surroundings {
  const Backend& backend;
};

/// By the window's width: under 640, then from 640, 768, 1024, 1280 and 1536.
enum class WidthClass { Phone, Small, Medium, Large, Wide, Huge };

/// Handed to every view. Cheap to copy into a builder that runs later.
struct ViewContext : Surroundings {
  const Images& images;
  std::string_view environment;
  bool dark;
  float window_width;
  WidthClass width_class;
  /// At each side of the page.
  float page_padding;
  /// Between those paddings.
  float content_width;
  /// There is no profile, and the last try for it failed.
  bool account_unavailable = false;
};

/// The answer to one request. A message that carries one derives from it: `struct PageLoaded : Reply<RowsPage> {};`
template <class T>
struct Reply {
  Token token;
  Fetched<T> result;
};

/// Starts the request: runs `call(const Backend&)` on a worker, logs its failure, and answers with a `Loaded`.
/// The call gives a zr_api::Answer or a Fetched, and must capture by value. One that throws fails as `Other`.
template <class Loaded, class Call>
Task<Loaded> fetch(const Env& env, Request& request, Call call) {
  const Token token = request.start();
  return Task<Loaded>::work(
      [backend = env.backend, token, call](std::stop_token stop) {
        Backend stoppable = backend;
        stoppable.api = backend.api.until(stop);
        return Loaded{{token, checked(call(std::as_const(stoppable)))}};
      },
      [token] {
        return Loaded{{token, zr_base::fail(ApiErrorClass::Other)}};
      });
}

/// Whether a failure means that the session is over.
template <class T>
bool is_signed_out(const Fetched<T>& result) {
  return !result && result.error() == ApiErrorClass::Unauthorized;
}

/// Closes everything that the screen has open, its dialogs, panels, legends and pages, back to its first place: sent
/// when the section changes or the user signs out. The shell never writes a screen's fields itself.
struct CloseAll {};
/// Closes the innermost dialog, as Escape does before it goes back. A screen that takes it answers
/// `has_open_dialog(const State&)`, which tells the shell whether Escape closes something there.
struct CloseDialog {};

/// One thing that a screen loads and shows. A failed reload keeps the value; `reset` it when the question changes.
template <class T>
struct Loadable {
  std::optional<T> value;
  std::optional<ApiErrorClass> error;
  Request request;
  zr_gui::Instant loaded_at;

  bool loading() const { return request.pending(); }
  /// Loaded within the last half minute.
  bool is_fresh() const { return value && zr_gui::now() - loaded_at <= std::chrono::seconds(30); }
  void reset() { *this = {}; }

  /// False for a late answer, which changes nothing.
  bool take(Reply<T>& reply) {
    if (!request.finish(reply.token)) return false;
    error = reply.result ? std::nullopt : std::optional(reply.result.error());
    if (!reply.result) return true;
    value = std::move(*reply.result);
    loaded_at = zr_gui::now();
    return true;
  }
};

/// Hands the reply to a Loadable or a PagedList, and signs out when it is current and says so.
template <class Message, class Holder, class T>
OutcomeOf<Message> receive(Holder& holder, Reply<T>& reply) {
  if (holder.take(reply) && is_signed_out(reply.result)) return ask::SignOut{};
  return {};
}

}  // namespace zr_desktop
