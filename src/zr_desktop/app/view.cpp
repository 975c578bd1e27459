#include "zr_desktop/app/shell.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::app {
namespace {

namespace components = zr_ui::components;

Element page_view(const App& app, const Send<Message>& send) {
  const auto build = [&app, send](Size room) {
    return app.signed_in ? page_layout(app, room.width, send)
                         : screens::auth::view(app.auth, app.t, room, send.to<screens::auth::Message>());
  };
  return overlay_host(responsive(build).height(fill)).clip();
}

Element toast_view(const std::optional<Toast>& toast) {
  if (!toast) return {};
  const Look look = toast->is_error ? style::floating(color::danger, 22, color::on_danger)
                                    : style::floating(color::text, 22, color::background);
  return container(text(toast->text).center_x().max_width(640).padding(10, 20).look(look).id("toast").role(Role::Alert))
      .width(fill)
      .height(fill)
      .padding(24, 16)
      .center_x()
      .align_y(Align::End);
}

Element drop_overlay(DropHover hover, const Translations& t) {
  if (hover == DropHover::Nothing) return {};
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
  return container(container(hint).width(fill).height(fill).center().padding(16).look(style::drop_frame)).padding(12);
}

}  // namespace

Element window_view(const App& app, const Send<Message>& send) {
  const auto to_frame = send.to<components::WindowMessage>();
  const components::TitleBar bar{app.icon,
                                 app.t("brand"),
                                 app.focused,
                                 app.maximized,
                                 app.title_drag.has_value(),
                                 app.t("desktop.window.minimize"),
                                 app.t("desktop.window.maximize"),
                                 app.t("desktop.window.restore"),
                                 app.t("desktop.window.closeWindow")};
  const Element page = stack({page_view(app, send), toast_view(app.toast), drop_overlay(app.drop_hover, app.t)});
  return stack({column({components::title_bar(bar, to_frame), page}),
                app.maximized ? Element{} : components::resize_frame(to_frame)});
}

}  // namespace zr_desktop::app
