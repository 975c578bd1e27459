#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zr_base/result.h"
#include "zr_gui/geometry.h"

namespace zr_gui {

/// How much longer than broad a picture's box may be where the picture's shape sets it.
inline constexpr float picture_stretch = 4;
/// A picture more stretched than this shows only its backdrop: scaled to any box, it would be a smear.
inline constexpr float sensible_stretch = 16;

/// An encoded picture (PNG, JPEG, WebP and others), cheap to copy. It is decoded when painted, at the size painted,
/// into a small cache; so keep it in the state rather than making it anew in each view.
class Picture {
 public:
  /// None when the bytes are no picture. Reads only their header, and may be called on any thread.
  static std::optional<Picture> from_bytes(std::string bytes);

  std::uint64_t id() const { return data_->id; }
  Size size() const { return data_->size; }
  const std::string& bytes() const { return data_->bytes; }
  /// Whether its shape can be shown: neither side is more than `sensible_stretch` times the other.
  bool sensible() const {
    const Size shape = size();
    return shape.width <= shape.height * sensible_stretch && shape.height <= shape.width * sensible_stretch;
  }

 private:
  struct Data {
    std::uint64_t id;
    Size size;
    std::string bytes;
  };
  explicit Picture(Data data) : data_(std::make_shared<const Data>(std::move(data))) {}

  std::shared_ptr<const Data> data_;
};

struct Encoding {
  enum class Format { Png, Jpeg };

  Format format = Format::Jpeg;
  int quality = 85;
  /// A larger picture is scaled down to this; 0 keeps its size.
  int longest_side = 0;
  /// What shows through transparent pixels in a JPEG, as 0xRRGGBB.
  std::uint32_t backdrop = 0xffffff;
};

/// For workers: decodes the picture whole and encodes it again.
zr_base::Result<std::string> reencode_picture(std::string_view bytes, const Encoding& encoding);

}  // namespace zr_gui
