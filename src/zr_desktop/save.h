#pragma once

#include <filesystem>

#include "zr_api/files.h"
#include "zr_gui/task.h"

namespace zr_desktop {

struct SaveResult {
  enum Kind { Saved, Cancelled, Failed };

  SaveResult(Kind kind, std::filesystem::path path = {}) : kind(kind), path(std::move(path)) {}
  bool operator==(Kind other) const { return kind == other; }

  Kind kind;
  /// Where a saved file was written, which the user is told.
  std::filesystem::path path;
};

/// A name that can only be a file in the folder it is put in. "Pedido.pdf" when nothing is left of it.
std::string safe_file_name(std::string_view name);

/// Asks where, proposing the server's name or else the default one, and writes the bytes there.
zr_gui::Task<SaveResult> save_file(zr_api::DownloadedFile file, std::string_view default_name);
/// As that, for bytes that are fetched on a worker once a place is chosen; none is a failure.
zr_gui::Task<SaveResult> save_file(zr_gui::FileDialog dialog,
                                   std::function<std::optional<std::string>(std::stop_token)> fetch_bytes);

}  // namespace zr_desktop
