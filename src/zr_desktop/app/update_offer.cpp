/*
 * Takes an update offer from a release check to a started installer, with `UpdateState::stage`
 * deciding which messages count. A check that finds a newer release shows the button, the button
 * opens the dialog, and the dialog starts the download. Network work runs in tasks whose answers
 * come back to `update` as `Checked` and `Downloaded`. A started installer is reported through
 * `installing`, and ending the program is left to the caller.
 */
#include "zr_desktop/app/update_offer.h"

#include "zr_base/log.h"
#include "zr_desktop/build_settings.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::app::update_offer {
namespace {

using updater::UpdateFailure;

Updated check(const UpdateState& state, const zr_api::ApiClient& api) {
  if (state.stage == Stage::Downloading) return {};
  return {Task<Checked>::work(
      [api, key = state.key](std::stop_token stop) { return Checked{updater::check(api.until(stop), key)}; },
      [] { return Checked{}; })};
}

Updated offer(UpdateState& state, std::optional<updater::Release> release) {
  // Relies on the order of `Stage`. A late answer must not replace the release that an open dialog
  // names or a running download fetches.
  if (state.stage > Stage::Available) return {};
  const bool is_newer = release && updater::is_newer(release->version, build_settings::version);
  // No release counts as not newer, so an offer already on the button is withdrawn too.
  state.stage = is_newer ? Stage::Available : Stage::Idle;
  if (is_newer) state.release = std::move(*release);
  return {};
}

/// False, with nothing changed, when it is not at `from`.
bool move_on(UpdateState& state, Stage from, Stage to) {
  // A move also drops the last failure, so a dialog opened again or a new try starts without the
  // old message.
  if (state.stage != from) return false;
  state.stage = to;
  state.failure.reset();
  return true;
}

Updated download(UpdateState& state, const zr_api::ApiClient& api) {
  if (!move_on(state, Stage::Open, Stage::Downloading)) return {};
  // The task holds its own copy of the state, so changes on the other side do not reach the
  // release and key it reads. Its fallback is a failure, which `install` needs to bring the stage
  // back from `Downloading`.
  return {Task<Downloaded>::work(
      [api, state](std::stop_token stop) {
        return Downloaded{updater::download(api.until(stop), state.release, state.key)};
      },
      [] { return Downloaded{zr_base::fail(updater::UpdateFailure::Failed)}; })};
}

Updated install(UpdateState& state, const updater::Installer& installer, const Translations& t) {
  // Back to `Open` first: whatever fails below is then shown in the dialog, where the user can try
  // again.
  if (!move_on(state, Stage::Downloading, Stage::Open)) return {};
  // The error is kept as it came, since the dialog words `Untrusted` differently from other
  // failures.
  if (!installer) return state.failure = installer.error(), Updated{};
  const auto started = updater::run_installer(*installer);
  if (started) return {.installing = true};
  zr_base::log::error("zr_desktop::app", "the update's installer did not start", {{"error", started.error()}});
  state.failure = UpdateFailure::Failed;
  return {ask::Toast{t("desktop.update.failed"), true}};
}

}  // namespace

Updated update(UpdateState& state, Message message, const zr_api::ApiClient& api, const Translations& t) {
  return match(
      std::move(message), [&](Check&&) { return check(state, api); },
      [&](Checked&& checked) { return offer(state, std::move(checked.release)); },
      [&](Open&&) { return move_on(state, Stage::Available, Stage::Open), Updated{}; },
      [&](Close&&) { return move_on(state, Stage::Open, Stage::Available), Updated{}; },
      [&](Download&&) { return download(state, api); },
      [&](Downloaded&& downloaded) { return install(state, downloaded.installer, t); });
}

Element update_button(const UpdateState& state, const ViewContext& ctx, const Send<Message>& send, bool brief) {
  // The button stays while the dialog is open or the download runs; a press then changes nothing,
  // as `Open` moves on only from `Available`.
  if (state.stage == Stage::Idle) return {};
  const std::string words = ctx.t("desktop.update.available");
  return (brief ? icon_button(ButtonVariant::Primary, Icon::Download, 18).label(words)
                : button(ButtonVariant::Primary, words, Icon::Download, ButtonSize::Compact))
      .on_press(send(Open{}));
}

Element update_dialog(const UpdateState& state, const ViewContext& ctx, const Send<Message>& send) {
  if (state.stage < Stage::Open) return {};
  const bool busy = state.stage == Stage::Downloading;
  const Element failure = state.failure
                              ? message_box(ctx.t(state.failure == UpdateFailure::Untrusted ? "desktop.update.untrusted"
                                                                                            : "desktop.update.failed"))
                              : Element{};
  const Element buttons =
      wrap({button(ButtonVariant::Outline, ctx.t("desktop.update.later")).on_press(when(!busy, send(Close{}))),
            button(ButtonVariant::Primary, ctx.t(busy ? "desktop.update.installing" : "desktop.update.install"))
                .on_press(when(!busy, send(Download{})))})
          .spacing(8)
          .width(fill)
          .align_x(Align::End);
  // `close` is sent even while busy, but `update` ignores it then, because `Close` moves on only
  // from `Open`. The dialog thus stays until the download has answered.
  return dialog(ctx, {.title = ctx.t("desktop.update.title", {{"version", state.release.version}}),
                      .body = column({muted(ctx.t("desktop.update.description")), failure}).spacing(16),
                      .close = send(Close{}),
                      .footer = buttons});
}

}  // namespace zr_desktop::app::update_offer
