#pragma once

#include <filesystem>
#include <variant>

#include "zr_api/types/order_taking.h"
#include "zr_core/order_sheet.h"
#include "zr_desktop/screens/screen.h"

/// The order spreadsheet: handing one out, and taking a filled one in.
namespace zr_desktop::screens::order_form::sheet {

using zr_core::order_sheet::SheetError;

struct Checking {};
struct CheckFailed {};

/// What the picked name led to, where that was not a file.
enum class NotAFile { Unknown, Folder, Other };
/// The file gave no sheet: the reader's reason, or the file's own.
struct ReadFailed {
  SheetError error;
  NotAFile not_a_file = NotAFile::Unknown;
};

using SheetImport = std::variant<Checking, ReadFailed, CheckFailed, zr_api::CheckedSheet>;

struct SheetDownload {
  std::optional<zr_core::Branch> branch;
  bool with_photos = false;
  std::optional<ApiErrorClass> error;
  /// The download and then the save dialog.
  Request request;

  bool downloading() const { return request.pending(); }
};

struct SheetState {
  std::optional<SheetImport> import;
  /// The reading and then the check of the latest file.
  Request import_request;
  std::optional<SheetDownload> download;
};

struct ChooseFile {};
/// None when the file dialog was cancelled.
struct FileGiven {
  std::optional<std::filesystem::path> path;
};
struct Read {
  Token token;
  zr_base::Result<zr_core::order_sheet::OrderSheet, ReadFailed> result;
};
struct Checked : Reply<zr_api::CheckedSheet> {};
struct Confirm {};
struct Close {};

struct OpenDownload {};
struct BranchChosen {
  zr_core::Branch branch;
};
struct PhotosToggled {
  bool with_photos;
};
struct Download {};
struct Downloaded : Reply<zr_api::DownloadedFile> {};
struct SaveFinished {
  Token token;
  SaveResult result;
};
struct CloseDownload {};

using SheetMessage = std::variant<ChooseFile, FileGiven, Read, Checked, Confirm, Close, OpenDownload, BranchChosen,
                                  PhotosToggled, Download, Downloaded, SaveFinished, CloseDownload>;

}  // namespace zr_desktop::screens::order_form::sheet
