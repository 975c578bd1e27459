/*
 * Builds the whole window from `App` without changing it; what the user presses goes out through
 * `send` as messages. The title bar, the page and the room of the lasting toast stand in a column,
 * with the resize frame laid over them. Passing toasts and the file-drop hint are layers over the
 * page alone. A part that has nothing to show returns an empty `Element`.
 */
#include "zr_desktop/app/shell.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::app {
namespace {

namespace components = zr_ui::components;

Element page_view(const App& app, const Send<Message>& send) {
  // Built only once the room is known, which both the page layout and the sign-in need. It
  // captures nothing: `app` and `send` are handed to it beside the size.
  const auto build = [](const App& app, const Send<Message>& send, Size room) -> Element {
    // Must come before the test of `signed_in`, which is also empty while the session is being
    // read and would bring up the sign-in.
    if (app.reading_session) return {};
    return app.signed_in ? page_layout(app, room.width, send)
                         : screens::auth::view(app.auth, app.t, room, send.to<screens::auth::Message>());
  };
  return overlay_host(responsive({app, send, build}).height(fill)).clip();
}

Look toast_look(const Toast& toast) {
  // A plain toast swaps the page's text and background colours to stand out from it; an error
  // takes the danger pair.
  return toast.is_error ? style::floating(color::danger, 22, color::on_danger)
                        : style::floating(color::text, 22, color::background);
}

Element lasting_toast_view(const Toast& toast, const Translations& t, const Send<Message>& send) {
  // The press carries the toast's token, which tells this toast from one that took its place. The
  // label names a button that shows only an icon.
  const Element close = icon_button(ButtonVariant::Ghost, Icon::X, 18)
                            .label(t("desktop.window.close"))
                            .id("lasting-toast-close")
                            .on_press(send(ToastClosed{toast.token}));
  return row({text(toast.text).width(fill), close})
      .spacing(12)
      .center_y()
      .max_width(640)
      .padding(Padding{10, 12, 10, 20})
      .look(toast_look(toast))
      .id("lasting-toast")
      .role(Role::Alert)
      .label(toast.text);
}

/// A passing toast, over the foot of the page for the three seconds it shows, where every page keeps a room for it.
Element passing_toast_view(const App& app) {
  if (!app.toast) return {};
  const Element passing = text(app.toast->text)
                              .center_x()
                              .max_width(640)
                              .padding(toast_padding, 20)
                              .look(toast_look(*app.toast))
                              .id("toast")
                              .role(Role::Alert);
  // The container fills the page's layer so that the toast can be centred and set at its foot.
  return container(passing).width(fill).height(fill).padding(toast_margin, 16).center_x().align_y(Align::End);
}

/// A toast that stays until it is closed has a room of its own under the page, so that it never hides what the page
/// says or a button that it offers; a passing one goes too soon to move the page for it.
Element lasting_toast_room(const App& app, const Send<Message>& send) {
  if (!app.lasting_toast) return {};
  return container(lasting_toast_view(*app.lasting_toast, app.t, send)).width(fill).padding({8, 16, 16, 16}).center_x();
}

Element drop_overlay(DropHover hover, const Translations& t) {
  if (hover == DropHover::Nothing) return {};
  // `Nothing` has returned above, so what is not a sheet is `OtherFile`, and gets the warning
  // instead of the invitation.
  const bool is_sheet = hover == DropHover::Sheet;
  const Element hint =
      column({icon(is_sheet ? Icon::Spreadsheet : Icon::Warning, 40, is_sheet ? color::primary_text : color::warning),
              heading(t(is_sheet ? "desktop.drop.title" : "desktop.drop.notSheetTitle"), 24).center_x(),
              muted(t(is_sheet ? "desktop.drop.hint" : "desktop.drop.notSheet")).center_x()})
          .spacing(12)
          .center_x()
          .max_width(420)
          .padding(32)
          .look(style::card);
  // The inner container draws the frame, and the outer padding keeps it 12 away from the page's
  // edges.
  return container(container(hint).width(fill).height(fill).center().padding(16).look(style::drop_frame)).padding(12);
}

}  // namespace

Element window_view(const App& app, const Send<Message>& send) {
  const auto to_frame = send.to<components::WindowMessage>();
  // Filled by position: the three flags and the four button names share their types, so a swapped
  // pair would still compile.
  const components::TitleBar bar{app.icon,
                                 app.t("brand"),
                                 app.focused,
                                 app.maximized,
                                 app.title_drag.has_value(),
                                 app.t("desktop.window.minimize"),
                                 app.t("desktop.window.maximize"),
                                 app.t("desktop.window.restore"),
                                 app.t("desktop.window.closeWindow")};
  const Element page =
      stack({page_view(app, send), passing_toast_view(app), drop_overlay(app.drop_hover, app.t)}).height(fill);
  // A maximized window gets no resize frame. The lasting toast's room is a sibling of the page, so
  // it takes height from it instead of covering it.
  return stack({column({components::title_bar(bar, to_frame), page, lasting_toast_room(app, send)}),
                app.maximized ? Element{} : components::resize_frame(to_frame)});
}

}  // namespace zr_desktop::app
