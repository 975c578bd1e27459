#pragma once

#include <QTimer>
#include <QWidget>

#include "zr_gui/engine/loop.h"
#include "zr_gui/engine/scene.h"
#include "zr_gui/qt/editor.h"
#include "zr_gui/qt/repaint.h"
#include "zr_gui/qt/sprites.h"
#include "zr_gui/qt/surface.h"

class QScreen;
class QSystemTrayIcon;
class QTranslator;

namespace zr_gui::qt {

/// Turns Qt's events into the scene's, and shows what the loop presents.
class MainWindow final : public QWidget, public engine::Host {
 public:
  /// What the test driver puts in place of the system's file dialog and of ending the program. The window is not
  /// derived from instead: its tasks already call it while it is made, before a derived class would be complete.
  struct StandIns {
    std::function<void(const FileDialog& dialog, bool saving, std::function<void(ChosenPath)> chosen)> choose_file;
    std::function<void()> end_program;
    /// The threads wait, as in a window that is shown until its first frame is drawn, until the loop lets them go.
    bool hold_threads;
  };

  MainWindow(const WindowSettings& settings, const MakeProgram& make_program, engine::Loop::Clock clock,
             StandIns stand_ins = {});
  ~MainWindow() override;

  engine::Scene& scene() { return scene_; }
  engine::Loop& loop() { return *loop_; }
  Editor& editor() { return *editor_; }
  const Sprites& sprites() const { return sprites_; }
  /// Counts the pixels painted since the window was made.
  std::uint64_t painted_pixels() const { return painted_pixels_; }
  /// Runs the updates that actions have queued, and shows what has changed.
  void turn();

  void present(Element view, Theme theme, const std::string& title) override;
  void use_language(const std::string& language) override;
  void wake() override;
  void wake_after(Duration delay) override;

  void focus(const std::string& id, bool select_all) override;
  void scroll_to(const std::string& id, Point offset) override;
  void scroll_by(const std::string& id, Point distance) override;
  void reveal(const std::string& id) override;
  void write_clipboard(const std::string& text) override;
  void choose_file(const FileDialog& dialog, bool saving, std::function<void(ChosenPath)> chosen) override;
  /// The toolkit's own dialog, which the test driver can also ask for in place of its stand-in.
  void open_file_dialog(const FileDialog& dialog, bool saving, std::function<void(ChosenPath)> chosen);
  void bring_forward() override;
  void hide_away() override;
  void minimize() override;
  void toggle_maximized() override;
  void start_move() override;
  void start_resize(Edge edge) override;
  void end_program() override;
  bool maximized() const override;
  bool system_is_dark() const override;
  Renderer renderer() const override { return surface_.renderer; }
  std::uintptr_t native_handle() const override;

 private:
  bool event(QEvent* event) override;
  bool handle(QEvent* event);
  void mouse_event(QMouseEvent& event);
  void key_event(const QKeyEvent& event);
  void drag_event(QDropEvent& event, FileDrag::Kind kind);
  void system_changed();
  /// Tells the surface what to paint again, and what it can move instead.
  void show_changes();
  /// Where pictures that were not ready are shown now.
  void show_pictures(const std::vector<std::uint64_t>& pictures);
  void paint(QPainter& painter, const QRegion& part);
  void let_threads_go();
  /// Sets the program's icon, which every window shows, from the bytes kept for it, once; and makes the first picture
  /// reader on this thread, icon or not.
  void show_icon();
  void make_tray(const Tray& tray);
  /// Keeps the window within the room of the screen that it is on, from its first showing on.
  void follow_screen();
  void keep_within(QScreen* screen);
  Size logical_size() const { return {static_cast<float>(width()), static_cast<float>(height())}; }

  // Null until the window is made, and so first: making its surface already sends it events, which wait for the loop.
  std::unique_ptr<engine::Loop> loop_;
  engine::Scene scene_;
  Element view_;
  Theme theme_;
  Sprites sprites_;
  Surface surface_;
  /// What the surface holds, or will once the paints asked for are done.
  Shown shown_;
  std::uint64_t painted_pixels_ = 0;
  Editor* editor_;
  /// What the program asks for, which the screen may not hold.
  QSize least_size_;
  /// Windows of tests keep the size that they are given whatever the screen.
  bool fits_the_screen_;
  bool follows_screen_ = false;
  QMetaObject::Connection room_changed_;
  /// The icon's bytes until it is shown.
  std::string_view icon_;
  QSystemTrayIcon* tray_ = nullptr;
  QTimer timer_;
  Cursor cursor_ = Cursor::Arrow;
  std::optional<bool> was_dark_;
  bool selecting_ = false;
  bool told_of_a_frame_ = false;
  bool painted_ = false;
  /// Until the threads are let go, the sprites of each change are made ahead of its paint.
  bool sprites_ahead_ = true;
  StandIns stand_ins_;
  std::string language_;
  std::unique_ptr<QTranslator> toolkit_texts_;
};

/// The application-wide settings that the window relies on.
void prepare_application(const WindowSettings& settings);

}  // namespace zr_gui::qt
