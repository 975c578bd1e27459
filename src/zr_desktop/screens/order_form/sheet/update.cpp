/*
 * Takes each message of the spreadsheet dialogs, changes SheetState and may return a task whose
 * result comes back as another message. An import goes from ChooseFile through FileGiven, Read and
 * Checked to Confirm, which hands the checked sheet to the caller in `confirmed` and leaves the
 * order itself alone. A download goes from Download through Downloaded to SaveFinished. Each of
 * the two chains uses one Request for both of its waits, and Read, Checked and Downloaded are
 * dropped when that Request does not accept their token.
 */
#include "zr_desktop/screens/order_form/sheet/update.h"

#include <algorithm>

#include "zr_api/procedures.h"
#include "zr_platform/files.h"

namespace zr_desktop::screens::order_form::sheet {
namespace {

using Outcome = OutcomeOf<SheetMessage>;
namespace order_sheet = zr_core::order_sheet;

ReadFailed refusal(const zr_platform::FileRefused& refused) {
  using Why = zr_platform::FileRefused::Why;
  switch (refused.why) {
    case Why::TooLarge: return {SheetError::FileTooLarge};
    case Why::Folder: return {SheetError::UnreadableFile, NotAFile::Folder};
    case Why::NotAFile: return {SheetError::UnreadableFile, NotAFile::Other};
    // Falls to the general refusal below, where not_a_file stays Unknown and the view adds no
    // second sentence.
    case Why::Unreadable: break;
  }
  return {SheetError::UnreadableFile};
}

zr_base::Result<order_sheet::OrderSheet, ReadFailed> read_file(const std::filesystem::path& path) {
  const auto bytes = zr_platform::read_picked_file(path, order_sheet::max_file_size);
  if (!bytes) return zr_base::fail(refusal(bytes.error()));
  return order_sheet::read(*bytes).map_error([](SheetError error) { return ReadFailed{error}; });
}

Outcome choose_file() {
  return zr_gui::choose_file_to_open({.filter_name = "Excel", .extensions = {"xlsx"}})
      .map<FileGiven>([](zr_gui::ChosenPath path) { return FileGiven{std::move(path)}; });
}

// Leaves `import` as it is, so a preview already open stays in sight until the Read is taken.
Outcome start_reading(SheetState& state, const std::filesystem::path& path) {
  const Token token = state.import_request.start();
  return Task<Read>::work(
      [token, path](std::stop_token) {
        return Read{token, read_file(path)};
      },
      [token] {
        // Carries the same token as the normal answer, so take_read can finish the request and
        // show the failure.
        return Read{token, zr_base::fail(ReadFailed{SheetError::UnreadableFile})};
      });
}

Outcome take_read(SheetState& state, Read read, const zr_api::Draft& order, const Env& env) {
  if (!state.import_request.finish(read.token)) return {};
  state.import = read.result ? SheetImport(Checking{}) : SheetImport(read.result.error());
  if (!read.result) return {};
  const auto picked = order.customer ? std::optional(order.customer->code) : std::nullopt;
  // The sheet is moved out only here, after the last test of read.result. The fetch reuses
  // import_request, which finish() has just released.
  return fetch<Checked>(env, state.import_request, [content = std::move(*read.result), picked](const Backend& backend) {
    return zr_api::orders_check_import(backend.api, content, picked);
  });
}

Outcome take_check(SheetState& state, Checked answer) {
  if (!state.import_request.finish(answer.token)) return {};
  // Tested before `import` is set, so a lost session is not shown as a failed check.
  if (is_signed_out(answer.result)) return ask::SignOut{};
  state.import = answer.result ? SheetImport(std::move(*answer.result)) : SheetImport(CheckFailed{});
  return {};
}

// Cancelling belongs with the reset: a Read or Checked accepted afterwards would fill `import` and
// open the preview again.
void close_import(SheetState& state) {
  state.import.reset();
  state.import_request.cancel();
}

std::optional<zr_api::CheckedSheet> take_confirmed(SheetState& state) {
  auto* checked = state.import ? std::get_if<zr_api::CheckedSheet>(&*state.import) : nullptr;
  if (!checked || checked->blocked) return std::nullopt;
  // Moved out before close_import, whose reset destroys what `checked` points to.
  auto confirmed = std::move(*checked);
  close_import(state);
  return confirmed;
}

Outcome start_download(SheetDownload& dialog, const Env& env) {
  const auto branch = branch_in_effect(dialog, env);
  if (!branch || dialog.downloading()) return {};
  dialog.error.reset();
  return fetch<Downloaded>(env, dialog.request,
                           [branch = *branch, with_photos = dialog.with_photos](const Backend& backend) {
                             return zr_api::files::order_sheet(backend.api, branch, with_photos);
                           });
}

Outcome take_download(SheetDownload& dialog, Downloaded answer) {
  if (!dialog.request.finish(answer.token)) return {};
  if (is_signed_out(answer.result)) return ask::SignOut{};
  if (!answer.result) {
    dialog.error = answer.result.error();
    return {};
  }
  // The request is started a second time for the save dialog, so downloading() holds until
  // SaveFinished and CloseDownload is ignored meanwhile.
  return save_file(std::move(*answer.result), "Pedido-Corvanta.xlsx")
      .map<SaveFinished>([token = dialog.request.start()](SaveResult result) {
        return SaveFinished{token, result};
      });
}

}  // namespace

std::optional<zr_core::Branch> branch_in_effect(const SheetDownload& dialog, const Surroundings& around) {
  if (dialog.branch && std::ranges::count(around.branches, *dialog.branch) > 0) return dialog.branch;
  // Null only when the user has no branches. With Sadik and Wmb, in that order, any other choice
  // gives Sadik, while dialog.branch keeps what was chosen.
  return around.branches.empty() ? std::nullopt : std::optional(around.branches.front());
}

SheetOutcome update(SheetState& state, SheetMessage message, const zr_api::Draft& order, const Env& env) {
  SheetOutcome result;
  Outcome& outcome = result.outcome;
  auto& dialog = state.download;
  match(
      std::move(message), [&](ChooseFile&&) { outcome = choose_file(); },
      [&](FileGiven&& file) {
        if (file.path) outcome = start_reading(state, *file.path);
      },
      [&](Read&& read) { outcome = take_read(state, std::move(read), order, env); },
      [&](Checked&& answer) { outcome = take_check(state, std::move(answer)); },
      [&](Confirm&&) { result.confirmed = take_confirmed(state); }, [&](Close&&) { close_import(state); },
      [&](OpenDownload&&) { dialog = SheetDownload{.branch = order.branch}; },
      [&](BranchChosen&& chosen) {
        if (dialog) dialog->branch = chosen.branch;
      },
      [&](PhotosToggled&& toggled) {
        if (dialog) dialog->with_photos = toggled.with_photos;
      },
      [&](Download&&) {
        if (dialog) outcome = start_download(*dialog, env);
      },
      [&](Downloaded&& answer) {
        if (dialog) outcome = take_download(*dialog, std::move(answer));
      },
      [&](SaveFinished&& save) {
        // A save that did not end in Saved still finishes the request, so the dialog stays open
        // and ready for another try.
        if (dialog && dialog->request.finish(save.token) && save.result == SaveResult::Saved) dialog.reset();
        outcome = ask::FileSaved{save.result};
      },
      [&](CloseDownload&&) {
        if (dialog && !dialog->downloading()) dialog.reset();
      });
  return result;
}

}  // namespace zr_desktop::screens::order_form::sheet
