/*
 * Keeps the announcement screen's state: `open` starts it afresh for one id, and `update` hands
 * each message to the function that deals with it. A page that loads sets off its own picture's
 * download and a request for the product pictures. Answers come back with the token of their
 * request, and one whose token is no longer accepted changes nothing.
 */
#include "zr_api/procedures.h"
#include "zr_desktop/screens/announcement/announcement.h"
#include "zr_desktop/screens/shared/announcement_picture.h"

namespace zr_desktop::screens::announcement {
namespace {

Outcome load(AnnouncementScreen& screen, const Env& env) {
  // `CloseAll` leaves no id behind, so a `Retry` that comes after it asks for nothing.
  if (!screen.open_id) return {};
  return fetch<PageLoaded>(env, screen.page.request, [id = *screen.open_id](const Backend& backend) {
    return zr_api::announcements_page(backend.api, id);
  });
}

Outcome load_picture(AnnouncementScreen& screen, const Env& env) {
  const zr_api::Announcement& shown = screen.page.value->announcement;
  // The wide picture is preferred when there is one. Work that fails still answers with the token,
  // so that the request ends, only without a picture.
  if (!shown.wide_image_hash && !shown.image_hash) return {};
  const Token token = screen.picture_request.start();
  return Task<PictureLoaded>::work(
      [api = env.backend.api, shown, token](std::stop_token stop) {
        return PictureLoaded{token, download_picture(api.until(stop), shown, shown.wide_image_hash.has_value())};
      },
      [token] { return PictureLoaded{token}; });
}

Outcome take_page(AnnouncementScreen& screen, PageLoaded& loaded, const Env& env) {
  if (!screen.page.take(loaded)) return {};
  // Tested before the other failures, because a lost session must sign the user out and not just
  // fail the page.
  if (is_signed_out(loaded.result)) return ask::SignOut{};
  if (!loaded.result) return {};
  ask::Pictures pictures;
  for (const auto& row : screen.page.value->products)
    if (const auto key = picture_key(row)) pictures.keys.push_back(*key);
  return load_picture(screen, env) + std::move(pictures);
}

/// The same reaction again withdraws it.
Outcome react(AnnouncementScreen& screen, zr_api::Reaction pressed, const Env& env) {
  if (!screen.page.value || screen.reacting.pending()) return {};
  // With Like set, Like again sends none and Dislike sends Dislike.
  const auto reaction = screen.page.value->announcement.my_reaction == pressed ? std::nullopt : std::optional(pressed);
  return fetch<ReactDone>(env, screen.reacting, [id = *screen.open_id, reaction](const Backend& backend) {
    return zr_api::announcements_react(backend.api, id, reaction);
  });
}

Outcome take_reaction(AnnouncementScreen& screen, const ReactDone& done) {
  if (!screen.reacting.finish(done.token)) return {};
  if (!done.result) return ask::Failed{done.result.error()};
  // The server's answer sets the reaction, not the press, so a failure leaves the old one shown.
  screen.page.value->announcement.my_reaction = done.result->reaction;
  return {};
}

}  // namespace

Outcome open(AnnouncementScreen& screen, const std::string& id, const Env& env) {
  screen = {id};
  return load(screen, env);
}

Outcome update(AnnouncementScreen& screen, Message message, const Env& env) {
  return match(
      std::move(message), [&](PageLoaded&& loaded) { return take_page(screen, loaded, env); },
      [&](PictureLoaded&& loaded) {
        if (screen.picture_request.finish(loaded.token)) screen.picture = std::move(loaded.picture);
        return Outcome{};
      },
      [&](React&& pressed) { return react(screen, pressed.reaction, env); },
      [&](ReactDone&& done) { return take_reaction(screen, done); },
      // The offline notice stays until the answer, which replaces it.
      [&](Retry&&) { return load(screen, env); }, [](ask::Go&& go) { return Outcome(go); },
      [](ask::OpenLink&& link) { return Outcome(link); },
      [&](CloseAll&&) {
        screen = {};
        return Outcome{};
      });
}

}  // namespace zr_desktop::screens::announcement
