#pragma once

#include <optional>
#include <string>

#include "zr_api/client.h"
#include "zr_api/types/announcements.h"
#include "zr_gui/picture.h"

/// The picture of an announcement, as the bell's panel, the dashboard's banners and the announcement's page show it.
namespace zr_desktop {

/// Of the wide picture or of the other; none when it has none.
const std::optional<std::string>& picture_hash(const zr_api::Announcement& announcement, bool wide);
/// Blocks. Nothing when it cannot be had, which is not worth a log line.
std::optional<zr_gui::Picture> download_picture(const zr_api::ApiClient& api, const zr_api::Announcement& announcement,
                                                bool wide);

}  // namespace zr_desktop
