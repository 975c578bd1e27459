#pragma once

#include "zr_ui/kit/base.h"

namespace zr_ui::components::banner {

enum class Severity { Info, Success, Warning, Promo };

/// The box of a picture, laid out from the start so that nothing moves when the picture comes. Its shape is the
/// banner's, not the picture's, which covers it: a picture of any shape keeps the banner a banner.
struct Image {
  /// None while it is on its way.
  std::optional<zr_gui::Picture> picture;
  /// Made for the whole width of a large window: three times as broad as high, where another is twice.
  bool wide = false;
};

struct Link {
  std::string label;
  zr_gui::Action action;
};

/// A boxed notice. What has no action is not pressable.
struct Banner {
  Severity severity = Severity::Info;
  std::string title;
  /// Only its first three lines are shown.
  std::optional<std::string> body;
  std::optional<Link> action;
  /// Without it there is no close button.
  zr_gui::Action on_dismiss;
  /// What screen readers call the close button.
  std::string dismiss_label;
  zr_gui::Action on_press;
  std::optional<Image> image;
  /// With an image that has come: it stands alone, and `on_image_press` takes the place of `on_press`.
  bool image_only = false;
  zr_gui::Action on_image_press;
  /// An image that is not wide stands beside the text rather than above it.
  bool image_beside = false;
};

/// The same in both palettes.
zr_gui::Color accent(Severity severity);
Icon icon_of(Severity severity);
zr_gui::Element view(const Banner& banner);

}  // namespace zr_ui::components::banner
