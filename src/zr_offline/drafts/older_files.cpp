/*
 * Moves two files of drafts into the store of the one user they belong to, and removes them once
 * the store has written what they held. The owner is settled the first time and read from a note
 * after that, so a sign-in by somebody else leaves the files where they are. A step that fails
 * leaves its file in place, and the next call tries again.
 */
#include "zr_offline/drafts/older_files.h"

#include "zr_base/log.h"
#include "zr_base/path.h"
#include "zr_base/record.h"
#include "zr_offline/drafts/drafts.h"
#include "zr_offline/drafts/saved.h"
#include "zr_platform/files.h"

namespace zr_offline::drafts {
namespace {

namespace log = zr_base::log;
using Path = std::filesystem::path;

constexpr std::chrono::seconds longest_wait_for_commit(2);

bool any_is_there(const OlderFiles& files) {
  // An error while looking is dropped, and the file then counts as not there.
  std::error_code counts_as_absent;
  return exists(files.in_progress, counts_as_absent) || exists(files.drafts, counts_as_absent);
}

// Beside the drafts' file and named after it: `drafts.json` would give `drafts.owner`.
Path owner_note(const OlderFiles& files) { return Path(files.drafts).replace_extension(".owner"); }

/// Empty when the files are nobody's.
zr_base::Result<std::string> owner_of(const OlderFiles& files, const std::optional<std::string>& remembered_email) {
  // The note wins over `remembered_email`, even when it is empty: files first met with nobody
  // remembered stay nobody's at later sign-ins.
  if (auto noted = ZR_TRY(zr_platform::read_file(owner_note(files)))) return *noted;
  const auto owner = remembered_email.value_or("");
  ZR_TRY(zr_platform::replace_file(owner_note(files), owner));
  return owner;
}

/// None when the file is missing or does not read.
template <class T>
std::optional<T> read_older(const Path& path) {
  const auto warn = [&](std::string_view message, const std::string& error) {
    log::warn("zr_session::json_file", message, {{"error", error}, {"path", zr_base::to_utf8(path)}});
    return std::nullopt;
  };
  const auto text = zr_platform::read_file(path);
  if (!text) return warn("a kept file cannot be read", text.error());
  // A missing file is the usual case and is not logged.
  if (!*text) return std::nullopt;
  auto value = zr_base::from_json_text<T>(**text);
  if (!value) return warn("a kept file does not parse", value.error());
  // Built in place because `T` may itself be an optional. A file that holds `null` gives a filled
  // outer optional with an empty one inside: it was read and holds no order, so it can be removed.
  return std::optional<T>(std::in_place, std::move(*value));
}

void remove_older(const Path& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  if (error) log::warn(log_target, "an old drafts' file was not removed", {{"error", error.message()}});
}

void add_missing(zr_offline::UserStore& store, const std::vector<Draft>& drafts) {
  SavedDrafts saved(store);
  for (const auto& draft : drafts)
    if (!saved.find(draft.id)) saved.put(draft);
  saved.commit();
}

void move_into_store(const Backend& backend, const OlderFiles& files) {
  const auto in_progress = read_older<std::optional<Draft>>(files.in_progress);
  if (in_progress && *in_progress && !read_in_progress(backend)) keep_in_progress(backend, **in_progress);
  const auto parked = read_older<zr_api::Parked>(files.drafts);
  if (parked) add_missing(*backend.store, parked->drafts);

  // If the store has not written within two seconds, both files stay. The next sign-in goes
  // through them again and passes over what the store already has.
  if (!backend.store->kept->flush(longest_wait_for_commit)) return;
  if (in_progress) remove_older(files.in_progress);
  if (parked) remove_older(files.drafts);
  // The note goes last, and only when neither file is left. A file that did not read stays, and
  // without its note the next call would settle its owner anew.
  if (!any_is_there(files)) remove_older(owner_note(files));
}

}  // namespace

void migrate_kept_files(const Backend& backend, const OlderFiles& files, std::string_view email,
                        const std::optional<std::string>& remembered_email) {
  if (!any_is_there(files)) return;
  const auto owner = owner_of(files, remembered_email);
  if (!owner) return log::warn(log_target, "the old drafts' owner is not known", {{"error", owner.error()}});
  if (*owner == email && zr_offline::kept_values(backend)) move_into_store(backend, files);
}

}  // namespace zr_offline::drafts
