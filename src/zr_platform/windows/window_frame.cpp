/*
 * Gives a window without a frame the shadow, rounded corners and system menu of an ordinary one.
 * The first function is applied to the window to set its style and its compositor attributes; the
 * second shows the menu at the pointer and sends the choice back to the window.
 */
#include "zr_platform/window_frame.h"

#include "zr_platform/windows/win32.h"

#include <dwmapi.h>

namespace zr_platform {
namespace {

// Newer than MinGW's headers. Windows 10 refuses the attribute, and keeps square corners.
constexpr DWORD corner_preference_attribute = 33;
constexpr DWORD round_corners = 2;

}  // namespace

void dress_frameless_window(std::uintptr_t native_window) {
  const auto window = reinterpret_cast<HWND>(native_window);
  // The styles are added to those the window has; WS_SYSMENU is what gives it a system menu to
  // show.
  SetWindowLongPtrW(window, GWL_STYLE,
                    GetWindowLongPtrW(window, GWL_STYLE) | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);

  // The compositor casts a shadow only from a window of whose frame it draws something.
  const DWMNCRENDERINGPOLICY draw_frame = DWMNCRP_ENABLED;
  // The fields run left, right, top, bottom, so this is one pixel at the top.
  const MARGINS sliver{0, 0, 1, 0};
  DwmSetWindowAttribute(window, DWMWA_NCRENDERING_POLICY, &draw_frame, sizeof draw_frame);
  DwmExtendFrameIntoClientArea(window, &sliver);
  DwmSetWindowAttribute(window, corner_preference_attribute, &round_corners, sizeof round_corners);
}

void show_system_menu(std::uintptr_t native_window) {
  const auto window = reinterpret_cast<HWND>(native_window);
  const HMENU menu = GetSystemMenu(window, FALSE);
  POINT pointer;
  if (!menu || !GetCursorPos(&pointer)) return;

  const bool maximized = IsZoomed(window);
  // The items are set at each showing: a maximized window can only be restored, any other only
  // moved, sized or maximized.
  EnableMenuItem(menu, SC_RESTORE, maximized ? MF_ENABLED : MF_GRAYED);
  for (const UINT item : {SC_MOVE, SC_SIZE, SC_MAXIMIZE})
    EnableMenuItem(menu, item, maximized ? MF_GRAYED : MF_ENABLED);
  // With TPM_RETURNCMD the choice is returned, not sent. Zero means that the menu was dismissed,
  // and nothing is posted.
  if (const auto chosen =
          TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, pointer.x, pointer.y, 0, window, nullptr))
    PostMessageW(window, WM_SYSCOMMAND, chosen, 0);
}

}  // namespace zr_platform
