/*
 * Picks the hash of an announcement's wide or other picture and downloads that picture by it,
 * giving nothing when the bytes cannot be had.
 */
#include "zr_desktop/screens/shared/announcement_picture.h"

#include "zr_api/files.h"

namespace zr_desktop {

// The result refers into `announcement` and is valid only as long as that lives.
const std::optional<std::string>& picture_hash(const zr_api::Announcement& announcement, bool wide) {
  return wide ? announcement.wide_image_hash : announcement.image_hash;
}

std::optional<zr_gui::Picture> download_picture(const zr_api::ApiClient& api, const zr_api::Announcement& announcement,
                                                bool wide) {
  auto bytes =
      zr_api::files::announcement_image(api, announcement.id, picture_hash(announcement, wide).value_or(""), wide);
  return bytes ? zr_gui::Picture::from_bytes(std::move(*bytes)) : std::nullopt;
}

}  // namespace zr_desktop
