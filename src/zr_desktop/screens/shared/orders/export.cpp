/*
 * Fetches an order's file in a task and then offers to save it, driven by three messages. Start
 * marks the export as running and begins the request, Downloaded ends it and leads to either a
 * toast, a sign-out or the save, and Saved passes the result on to the host. ExportState holds the
 * running export and its request, which are set together and ended together.
 */
#include "zr_desktop/screens/shared/orders/export.h"

#include <fmt/format.h>

#include "zr_desktop/save.h"

namespace zr_desktop::screens::orders::exports {
namespace {

ExportFailure failure_of(const zr_api::ApiError& error) {
  constexpr int conflict = 409;
  // Taken before the general classes, which have no case for items that are still pending.
  if (error.status == conflict) return ExportFailure::ItemsPending;
  switch (call_failed(error)) {
    case ApiErrorClass::Unauthorized: return ExportFailure::SignedOut;
    case ApiErrorClass::Unavailable: return ExportFailure::Offline;
    case ApiErrorClass::Unreadable: return ExportFailure::Unreadable;
    default: return ExportFailure::Server;
  }
}

// The type held by the source picks the call: a string is an order's id, a number the note of an
// imported order.
zr_api::Answer<zr_api::DownloadedFile> download(const zr_api::ApiClient& api, const Start& start,
                                                zr_core::Language language) {
  return match(
      start.order, [&](const std::string& id) { return zr_api::files::export_order(api, id, start.format, language); },
      [&](std::int64_t nunota) { return zr_api::files::export_imported(api, nunota, start.format, language); });
}

Outcome begin(ExportState& state, const Start& start, const Env& env) {
  // A second start is dropped, not queued, whichever order or format it is for.
  if (state.running) return {};
  state.running = start;
  const Token token = state.request.start();
  // The task works on copies, so the state can change while it runs. Both functions return the
  // token, without which save could not end the request.
  return Task<Message>::work(
      [api = env.backend.api, start, language = env.language(), token](std::stop_token stop) {
        return Downloaded{token, download(api.until(stop), start, language).map_error(failure_of)};
      },
      [token] {
        return Downloaded{token, zr_base::fail(ExportFailure::Server)};
      });
}

// A lost session asks for a sign-out instead of a toast; the other failures are told to the user.
Outcome report(ExportFailure failure, const Translations& t) {
  switch (failure) {
    case ExportFailure::SignedOut: return ask::SignOut{};
    case ExportFailure::Offline: return ask::Toast{t("orders.export.failed.offline"), true};
    case ExportFailure::ItemsPending: return ask::Toast{t("orders.export.failed.items_pending"), true};
    case ExportFailure::Unreadable: return ask::Toast{t("desktop.unreadable"), true};
    default: return ask::Toast{t("orders.export.failed.server"), true};
  }
}

Outcome save(ExportState& state, Downloaded downloaded, const Env& env) {
  // Must come first: an accepted token means that begin has set running, which the next line reads
  // without a test.
  if (!state.request.finish(downloaded.token)) return {};
  // Cleared before the result is looked at, so a failed download also lets the next one start.
  const ExportFormat format = std::exchange(state.running, std::nullopt)->format;
  if (!downloaded.file) return report(downloaded.file.error(), env.t);
  return save_file(std::move(*downloaded.file), fmt::format("Pedido.{}", zr_base::enum_name(format)))
      .map<Message>([](SaveResult result) { return Saved{result}; });
}

}  // namespace

Outcome update(ExportState& state, Message message, const Env& env) {
  return match(
      std::move(message), [&](Start&& start) { return begin(state, start, env); },
      [&](Downloaded&& downloaded) { return save(state, std::move(downloaded), env); },
      [](Saved&& saved) -> Outcome { return ask::FileSaved{saved.result}; });
}

zr_ui::Icon icon_of(ExportFormat format) {
  return format == ExportFormat::Pdf ? zr_ui::Icon::FileText : zr_ui::Icon::Spreadsheet;
}

zr_ui::Icon button_icon(const ExportState& state, const Start& start) {
  // Compares order and format together. While the Pdf of one order runs, its Xlsx button and the
  // buttons of other orders keep their own icons.
  return state.running == start ? zr_ui::Icon::Spinner : icon_of(start.format);
}

}  // namespace zr_desktop::screens::orders::exports
