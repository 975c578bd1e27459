#pragma once

#include <variant>

#include "zr_gui/gui.h"

namespace zr_ui::components {

namespace window {
struct TitlePressed {};
struct TitleReleased {};
struct TitleMoved {
  zr_gui::Point position;
};
struct TitleRightPressed {};
struct Minimize {};
struct ToggleMaximize {};
struct Close {};
struct Resize {
  zr_gui::Edge edge;
};
struct RefreshMaximized {};
struct MaximizedIs {
  bool maximized;
};
}  // namespace window

using WindowMessage = std::variant<window::TitlePressed, window::TitleReleased, window::TitleMoved,
                                   window::TitleRightPressed, window::Minimize, window::ToggleMaximize, window::Close,
                                   window::Resize, window::RefreshMaximized, window::MaximizedIs>;

struct TitleBar {
  std::optional<zr_gui::Picture> picture;
  std::string title;
  bool focused;
  bool maximized;
  /// Moves of the pointer are reported only while a press is being followed.
  bool tracking;
  std::string minimize_label, maximize_label, restore_label, close_label;
};

zr_gui::Element title_bar(const TitleBar& bar, const zr_gui::Send<WindowMessage>& send);
/// Invisible grips along the edges, to be stacked over the whole window.
zr_gui::Element resize_frame(const zr_gui::Send<WindowMessage>& send);

}  // namespace zr_ui::components
