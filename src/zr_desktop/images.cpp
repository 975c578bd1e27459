#include "zr_desktop/images.h"

#include <ranges>

#include "zr_base/log.h"
#include "zr_base/path.h"
#include "zr_desktop/save.h"
#include "zr_platform/files.h"

namespace zr_desktop {
namespace {

using zr_gui::Picture;
using Task = zr_gui::Task<ImageLoaded>;

constexpr auto log_target = "zr_desktop::images";
constexpr std::size_t max_in_flight = 6;
constexpr std::size_t max_held = 1200;
constexpr std::size_t max_bytes_held = 48 << 20;
/// The zoomed picture fills a 4K screen at most. A picture that declares more is of no use there and may be a bomb
/// of a few bytes that decodes into gigabytes, so it is refused on its header alone.
constexpr float max_pixels = 4096.0f * 4096.0f;

/// Whether the screens can draw it, when it is to be drawn.
bool fits(const Picture& picture, PictureUse use) {
  if (use == PictureUse::Saved || picture.size().width * picture.size().height <= max_pixels) return true;
  zr_base::log::debug(log_target, "a picture is too large to show",
                      {{"width", picture.size().width}, {"height", picture.size().height}});
  return false;
}

}  // namespace

ImageLoaded load_image(const ImageKey& key, const std::optional<std::filesystem::path>& file,
                       const zr_api::ApiClient& api, PictureUse use) {
  if (auto kept = file ? zr_platform::read_file(*file).value_or(std::nullopt) : std::nullopt)
    if (auto picture = Picture::from_bytes(std::move(*kept)); picture && fits(*picture, use)) return {key, picture};

  auto bytes = zr_api::files::product_image(api, key.code, key.hash, key.size);
  if (!bytes) {
    const bool not_found = bytes.error().status == 404;
    if (!not_found)
      zr_base::log::debug(log_target, "a picture did not load", {{"code", key.code}, {"error", bytes.error().text}});
    return {key, std::nullopt, not_found};
  }
  const auto picture = Picture::from_bytes(std::move(*bytes));
  // The same picture would come again each time: it is taken for one the server does not have.
  if (picture && !fits(*picture, use)) return {key, std::nullopt, true};
  if (const auto written = picture && file ? zr_platform::replace_file(*file, picture->bytes()) : zr_base::Result<>();
      !written)
    zr_base::log::debug(log_target, "a picture was not kept on disk", {{"error", written.error()}});
  return {key, picture};
}

Task Images::request(const std::vector<ImageKey>& keys, const zr_api::ApiClient& api) {
  for (const auto& key : keys | std::views::reverse) {
    // One that is wanted again is let go last, or its neighbours' loads would push it out while it is in sight.
    if (ready_.contains(key) && std::erase(order_, key) > 0) order_.push_back(key);
    if (ready_.contains(key) || missing_.contains(key) || in_flight_.contains(key)) continue;
    std::erase(queue_, key);
    queue_.push_front(key);
  }
  // What was scrolled past long ago would only push the visible pictures out again.
  if (queue_.size() > max_held / 2) queue_.resize(max_held / 2);
  return pump(api);
}

Task Images::pump(const zr_api::ApiClient& api) {
  Task loads;
  for (; in_flight_.size() < max_in_flight && !queue_.empty(); queue_.pop_front()) {
    const ImageKey& key = *in_flight_.insert(queue_.front()).first;
    loads += Task::work(
        [key, file = cache_file(key), api](std::stop_token stop) { return load_image(key, file, api.until(stop)); },
        [key] { return ImageLoaded{key}; });
  }
  return loads;
}

Task Images::update(ImageLoaded loaded, const zr_api::ApiClient& api) {
  in_flight_.erase(loaded.key);
  if (loaded.not_found) missing_.insert(loaded.key);
  if (loaded.picture && ready_.emplace(loaded.key, *loaded.picture).second) {
    bytes_held_ += loaded.picture->bytes().size();
    order_.push_back(std::move(loaded.key));
  }
  for (; order_.size() > max_held || (order_.size() > 1 && bytes_held_ > max_bytes_held); order_.pop_front())
    bytes_held_ -= ready_.extract(order_.front()).mapped().bytes().size();
  return pump(api);
}

const Picture* Images::handle(const ImageKey& key) const {
  const auto found = ready_.find(key);
  return found == ready_.end() ? nullptr : &found->second;
}

std::optional<std::filesystem::path> Images::cache_file(const ImageKey& key) const {
  const std::string size = key.size == ImageSize::Full ? "full" : std::to_string(static_cast<int>(key.size));
  const std::string name = fmt::format("{}-{}-{}.img", key.code, key.hash, size);
  return folder_ && safe_file_name(name) == name ? std::optional(*folder_ / zr_base::to_path(name)) : std::nullopt;
}

}  // namespace zr_desktop
