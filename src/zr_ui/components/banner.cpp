/*
 * Builds a notice in one of two forms. With image_only and a picture that has come, view returns
 * the image alone with a close button over it; otherwise it returns a card whose content puts the
 * icon, texts and close button beside or below any image. Parts without data become empty
 * elements, so the layouts need no cases for them. Severity alone picks the accent colour and the
 * icon.
 */
#include "zr_ui/components/banner.h"

#include <cmath>

#include "zr_ui/components/text.h"

namespace zr_ui::components::banner {
namespace {

using namespace kit;

constexpr float radius = 12;
constexpr float stripe_width = 4;
constexpr float inset = 12;
constexpr std::size_t body_lines = 3;
// The whole style serves a pressable card; other banners take only its resting look, so they do
// not react to the pointer.
constexpr Style frame = style::outlined_button(color::muted, color::subtle, color::border);

// Takes the mark so that each form can choose its size and colour. Without on_dismiss the callers
// style an empty element.
Element close_button(const Banner& banner, Element mark) {
  return banner.on_dismiss ? button(std::move(mark)).label(banner.dismiss_label).on_press(banner.on_dismiss)
                           : Element{};
}

/// As broad as it is given, and as high as its shape makes that.
Element image_box(const Image& image, Radii radius) {
  struct Box {
    Image image;
    Radii radius;
  };
  // The height depends on the width, which is known only when the box is laid out: 600 gives 200
  // for a wide image and 300 for another. A missing picture leaves a space of the same size.
  const auto build = [](const Box& box, Size room) {
    const float height = std::floor(room.width / (box.image.wide ? 3 : 2));
    Element shown = box.image.picture ? picture(*box.image.picture).fit(Fit::Cover) : space();
    return shown.width(fill).height(height).background(color::picture_backdrop, box.radius);
  };
  return responsive({Box{image, radius}, build});
}

// Needs banner.image to be set, as view makes sure. The title is not drawn here, so it becomes the
// image's label.
Element image_alone(const Banner& banner) {
  constexpr float ordinary_width = 672;
  Element image = image_box(*banner.image, radius).look(frame.rest).label(banner.title);
  if (banner.on_image_press) image.on_press(banner.on_image_press);
  const Element close = close_button(banner, icon(Icon::X, 16, white)).square(32).style(style::scrim_button);
  Element layers = stack({image, container(close).width(fill).padding(8).align_x(Align::End)});
  // An image that is not wide stops at 672, which at two to one keeps it no higher than 336.
  return banner.image->wide ? layers : layers.max_width(ordinary_width);
}

Element link(const Banner& banner) {
  if (!banner.action) return {};
  Element label = text(banner.action->label).medium().color(accent(banner.severity)).role(Role::Link);
  return container(label.on_press(banner.action->action)).padding({.top = 6});
}

// The texts take the width that the icon and the close button leave.
Element head(const Banner& banner) {
  Element texts = column(
      {heading(banner.title, 14), banner.body ? muted(clip_text(*banner.body, body_lines)) : Element{}, link(banner)});
  return row({icon(icon_of(banner.severity), 20, accent(banner.severity)), texts.spacing(2).width(fill),
              close_button(banner, icon(Icon::X, 18)).style(style::text_button(color::muted_text, color::text))})
      .spacing(12);
}

Element content(const Banner& banner) {
  if (!banner.image) return head(banner);
  // A wide image goes above the text even when image_beside is set. The fixed 224 by 112 is the
  // same two to one that image_box gives.
  if (banner.image_beside && !banner.image->wide) {
    const auto& shown = banner.image->picture;
    Element image = shown ? picture(*shown).fit(Fit::Cover) : space();
    return row({image.width(224).height(112).background(color::picture_backdrop, 8), head(banner)}).spacing(12);
  }
  return column({image_box(*banner.image, 8), head(banner)}).spacing(12);
}

/// The left edge of a box that is rounded as the frame is, so that it follows the frame's corners.
Element stripe(Color color) {
  // The box is two radii wide so that its left corners can have the full radius of 12; the clip
  // then leaves its first 4.
  return container(space(2 * radius, fill).background(color, radius)).width(stripe_width).clip();
}

}  // namespace

Color accent(Severity severity) {
  switch (severity) {
    case Severity::Success: return rgb(0x16a34a);
    case Severity::Warning: return rgb(0xd97706);
    case Severity::Promo: return rgb(0x7c3aed);
    // Info, and any value outside the enum, ends here, as it does in icon_of.
    default: return rgb(0x2563eb);
  }
}

Icon icon_of(Severity severity) {
  switch (severity) {
    case Severity::Success: return Icon::CheckCircle;
    case Severity::Warning: return Icon::Warning;
    case Severity::Promo: return Icon::Megaphone;
    default: return Icon::Info;
  }
}

Element view(const Banner& banner) {
  // Until the picture comes, an image_only banner is shown as a card, so its title and text can be
  // read meanwhile.
  if (banner.image && banner.image->picture && banner.image_only) return image_alone(banner);
  // The left padding of 12 + 4 keeps the content clear of the stripe lying over it.
  Element card =
      stack({content(banner).padding({inset, inset, inset, inset + stripe_width}), stripe(accent(banner.severity))});
  card.width(fill).height(shrink);
  return banner.on_press ? card.style(frame).label(banner.title).on_press(banner.on_press) : card.look(frame.rest);
}

}  // namespace zr_ui::components::banner
