#pragma once

#include <deque>
#include <map>
#include <set>

#include "zr_api/files.h"
#include "zr_gui/picture.h"
#include "zr_gui/task.h"

namespace zr_desktop {

using zr_api::ImageSize;

struct ImageKey {
  std::int64_t code;
  std::string hash;
  ImageSize size;

  auto operator<=>(const ImageKey&) const = default;
};

/// None for a product without a picture.
inline std::optional<ImageKey> image_key(std::int64_t code, const std::optional<std::string>& hash, ImageSize size) {
  return hash && !hash->empty() ? std::optional(ImageKey{code, *hash, size}) : std::nullopt;
}

struct ImageLoaded {
  ImageKey key;
  std::optional<zr_gui::Picture> picture;
  /// The server has no such picture. Any other failure may be tried again.
  bool not_found = false;
};

/// Product pictures: from memory, else from disk, else from the server, a few at a time. They are held encoded.
class Images {
 public:
  explicit Images(std::optional<std::filesystem::path> folder = {}) : folder_(std::move(folder)) {}

  /// The latest asked for are loaded first, in the order given.
  zr_gui::Task<ImageLoaded> request(const std::vector<ImageKey>& keys, const zr_api::ApiClient& api);
  zr_gui::Task<ImageLoaded> update(ImageLoaded loaded, const zr_api::ApiClient& api);

  /// Null until it is loaded.
  const zr_gui::Picture* handle(const ImageKey& key) const;
  /// The server has said that there is none.
  bool is_missing(const ImageKey& key) const { return missing_.contains(key); }
  /// None without a folder, or for a hash that cannot be part of a file's name.
  std::optional<std::filesystem::path> cache_file(const ImageKey& key) const;

 private:
  zr_gui::Task<ImageLoaded> pump(const zr_api::ApiClient& api);

  std::optional<std::filesystem::path> folder_;
  std::deque<ImageKey> queue_, order_;
  std::set<ImageKey> in_flight_, missing_;
  std::map<ImageKey, zr_gui::Picture> ready_;
  std::size_t bytes_held_ = 0;
};

enum class PictureUse {
  /// Decoded for a screen, which a picture larger than any screen draws is refused for.
  Drawn,
  /// Written to a file as it came, never decoded.
  Saved,
};

/// Blocks: the kept file if there is one, else the server's picture, which is then kept.
ImageLoaded load_image(const ImageKey& key, const std::optional<std::filesystem::path>& file,
                       const zr_api::ApiClient& api, PictureUse use = PictureUse::Drawn);

}  // namespace zr_desktop
