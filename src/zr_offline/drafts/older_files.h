#pragma once

#include <filesystem>

#include "zr_offline/backend.h"

namespace zr_offline::drafts {

/// Where earlier versions kept drafts, for whoever was signed in.
struct OlderFiles {
  std::filesystem::path in_progress;
  std::filesystem::path drafts;
};

/// Moves the files into the store of their owner: the user whom the preferences remembered when the files were first
/// met, which is noted beside them. Call it at every sign-in, with the address remembered from before that sign-in.
void migrate_kept_files(const Backend& backend, const OlderFiles& files, std::string_view email,
                        const std::optional<std::string>& remembered_email);

}  // namespace zr_offline::drafts
