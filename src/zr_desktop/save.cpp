/*
 * Saves bytes to a place the user picks. Both forms of `save_file` clean the proposed name, open
 * the dialog and then fetch and write on a worker; the one for a downloaded file wraps its bytes
 * as a fetch that is already done.
 */
#include "zr_desktop/save.h"

#include <algorithm>

#include "zr_base/log.h"
#include "zr_base/text.h"
#include "zr_platform/files.h"

namespace zr_desktop {
namespace {

namespace text = zr_base::text;
using Task = zr_gui::Task<SaveResult>;

zr_gui::FileDialog dialog_for(std::string name) {
  // The last dot counts, so "a.b.xlsx" gives "xlsx". A name without a dot gets no file type.
  const auto dot = name.rfind('.');
  if (dot == name.npos) return {.file_name = name};
  const std::string extension = name.substr(dot + 1);
  return {"", name, extension == "xlsx" ? "Excel" : extension == "pdf" ? "PDF" : extension, {extension}};
}

}  // namespace

// Forbidden characters become underscores first, then dots and white space go from both ends:
// "../a:b.pdf." turns into "_a_b.pdf", and "..." leaves nothing.
std::string safe_file_name(std::string_view name) {
  auto characters = text::decode(name);
  const auto is_forbidden = [](char32_t c) {
    return text::is_control(c) || std::u32string_view(U"\"*/:<>?\\|").find(c) != std::string::npos;
  };
  std::ranges::replace_if(characters, is_forbidden, U'_');
  const auto is_trimmed = [](char32_t c) { return c == '.' || text::is_white_space(c); };
  characters.erase(characters.begin(), std::ranges::find_if_not(characters, is_trimmed));
  while (!characters.empty() && is_trimmed(characters.back())) characters.pop_back();
  return characters.empty() ? "Pedido.pdf" : text::encode(characters);
}

Task save_file(zr_gui::FileDialog dialog, std::function<std::optional<std::string>(std::stop_token)> fetch_bytes) {
  dialog.file_name = safe_file_name(dialog.file_name);
  return zr_gui::choose_file_to_save(std::move(dialog)).then([fetch_bytes](zr_gui::ChosenPath path) {
    // Cancelling ends here, before anything is fetched.
    if (!path) return Task::done(SaveResult{SaveResult::Cancelled});
    return Task::work(
        [fetch_bytes, path](std::stop_token stop) -> SaveResult {
          const auto bytes = fetch_bytes(stop);
          if (!bytes) return SaveResult::Failed;
          const auto written = zr_platform::write_file(*path, *bytes);
          if (!written)
            zr_base::log::error("zr_desktop::save", "a file could not be written", {{"error", written.error()}});
          return written ? SaveResult{SaveResult::Saved, *path} : SaveResult::Failed;
        },
        [] { return SaveResult{SaveResult::Failed}; });
  });
}

Task save_file(zr_api::DownloadedFile file, std::string_view default_name) {
  // The name is cleaned before its extension is read: "Pedido.pdf." would otherwise give an empty
  // one. The shared pointer lets the function be copied without copying the file's bytes.
  return save_file(dialog_for(safe_file_name(file.file_name.value_or(std::string(default_name)))),
                   [bytes = std::make_shared<std::string>(std::move(file.bytes))](std::stop_token) { return *bytes; });
}

}  // namespace zr_desktop
