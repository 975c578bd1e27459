#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "zr_gui/task.h"

/// Notifications that the system shows, outside the window.
namespace zr_desktop::system_notice {

/// At each start, so that they carry the product's name and icon. A failure is only logged.
void register_identity(const std::filesystem::path& cache_folder, std::string_view icon_png);

/// A failure is only logged.
zr_gui::Effect show_task(std::string title, std::optional<std::string> text = {});

}  // namespace zr_desktop::system_notice
