#pragma once

#include <filesystem>
#include <string>

#include "zr_base/result.h"

/// Hands documents and links to the user's own applications.
namespace zr_platform {

enum class DocumentVerb { Open, Print };

/// Blocks, and tells whether an application took the file. Fails when the system's helper does not start.
zr_base::Result<bool> launch_document(const std::filesystem::path& file, DocumentVerb verb);

/// Does not wait. The caller vouches that this is a web address.
zr_base::Result<> launch_browser(const std::string& url);

}  // namespace zr_platform
