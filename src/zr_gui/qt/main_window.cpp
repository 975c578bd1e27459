#include "zr_gui/qt/main_window.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTranslator>
#include <QWindow>

#include "zr_gui/qt/accessible.h"
#include "zr_gui/qt/convert.h"
#include "zr_gui/qt/paint.h"
#include "zr_gui/qt/picture.h"
#include "zr_gui/qt/text.h"

namespace zr_gui::qt {
namespace {

constexpr float pixels_per_wheel_notch = 96;
constexpr Duration frame_period{16};
constexpr Duration held_at_most{500};

Key named_key(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key::Enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Key::Tab;
    case Qt::Key_Escape: return Key::Escape;
    case Qt::Key_Backspace: return Key::Backspace;
    case Qt::Key_Delete: return Key::Delete;
    case Qt::Key_Up: return Key::Up;
    case Qt::Key_Down: return Key::Down;
    case Qt::Key_Left: return Key::Left;
    case Qt::Key_Right: return Key::Right;
    case Qt::Key_PageUp: return Key::PageUp;
    case Qt::Key_PageDown: return Key::PageDown;
    case Qt::Key_Home: return Key::Home;
    case Qt::Key_End: return Key::End;
    case Qt::Key_F4: return Key::F4;
    case Qt::Key_F5: return Key::F5;
    case Qt::Key_F6: return Key::F6;
    default: return key > 0 && key < Qt::Key_Escape ? Key::Character : Key::Other;
  }
}

KeyPress key_press(const QKeyEvent& event) {
  const auto held = [&](Qt::KeyboardModifier modifier) { return event.modifiers().testFlag(modifier); };
  KeyPress press{named_key(event.key()), "", held(Qt::ControlModifier), held(Qt::AltModifier), held(Qt::ShiftModifier),
                 held(Qt::MetaModifier)};
  if (press.key != Key::Character) return press;
  const bool printable = !event.text().isEmpty() && event.text().front().isPrint();
  const char32_t code = event.key();
  press.text = (printable ? event.text() : QString::fromUcs4(&code, 1).toLower()).toStdString();
  return press;
}

Point wheel_distance(const QWheelEvent& event) {
  QPointF turned =
      event.pixelDelta().isNull() ? QPointF(event.angleDelta()) / 120 * pixels_per_wheel_notch : event.pixelDelta();
  if (event.modifiers() & Qt::ShiftModifier) turned = turned.transposed();
  return from_qt(-turned);
}

Qt::CursorShape cursor_shape(Cursor cursor) {
  constexpr Qt::CursorShape shapes[] = {Qt::ArrowCursor,   Qt::ArrowCursor,     Qt::PointingHandCursor,
                                        Qt::IBeamCursor,   Qt::CrossCursor,     Qt::SizeVerCursor,
                                        Qt::SizeHorCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
  return shapes[static_cast<int>(cursor)];
}

/// The most of the screen's room, in logical pixels, that the window can take: at a scale such as 1.5 Qt rounds the
/// room to the nearest logical pixel, which may come to half a device pixel more than the screen has.
QSize room_of(const QScreen& screen) {
  const qreal ratio = screen.devicePixelRatio();
  const auto fit = [ratio](int length) {
    const qreal device = length * ratio;
    return device == std::floor(device) ? length : static_cast<int>(std::floor((device - 0.5) / ratio));
  };
  const QSize room = screen.availableGeometry().size();
  return {fit(room.width()), fit(room.height())};
}

template <class Listener, class... Values>
void tell(const Listener& listener, Values... values) {
  if (listener) listener(std::move(values)...);
}

}  // namespace

void prepare_application(const WindowSettings& settings) {
  QApplication::setQuitOnLastWindowClosed(false);
  // Not the display name, which Qt would add to every window title.
  if (!settings.name.empty()) QGuiApplication::setApplicationName(to_qt(settings.name));
  QFont font = QApplication::font();
  // Qt takes the first of them that is installed, or its own where none is.
  QStringList families;
  for (const auto& name : settings.font_families) families.push_back(to_qt(name));
  if (!families.empty()) font.setFamilies(families);
  font.setHintingPreference(QFont::PreferVerticalHinting);
  QApplication::setFont(font);
  install_accessibility();
}

MainWindow::MainWindow(const WindowSettings& settings, const MakeProgram& make_program, engine::Loop::Clock clock,
                       StandIns stand_ins)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint),
      sprites_([this](const std::vector<std::uint64_t>& pictures) { show_pictures(pictures); }),
      surface_(make_surface(this, [this](QPainter& painter, const QRegion& part) { paint(painter, part); })),
      editor_(new Editor(this, scene_, [this] { turn(); })),
      least_size_(qRound(settings.min_size.width), qRound(settings.min_size.height)),
      fits_the_screen_(clock == engine::Loop::Clock::Real),
      stand_ins_(std::move(stand_ins)) {
  setMouseTracking(true);
  setAcceptDrops(true);
  // The scene decides what a press does to the focus: one on a field's padding or a scrollbar leaves it to the editor.
  setFocusPolicy(Qt::NoFocus);
  const QScreen& screen = *QGuiApplication::primaryScreen();
  const QSize room = room_of(screen);
  setMinimumSize(least_size_.boundedTo(room));
  QRect place(0, 0, qRound(settings.size.width), qRound(settings.size.height));
  if (clock == engine::Loop::Clock::Real) {
    place.setSize(place.size().boundedTo(room));
    // Centred within the room by whole logical pixels, rounded towards the top left: a centre rounded the other way
    // put a window of all the room half a logical pixel down at one and a half times the scale, and its last row of
    // device pixels below the screen.
    const QSize spare = room - place.size();
    place.moveTopLeft(screen.availableGeometry().topLeft() + QPoint(spare.width() / 2, spare.height() / 2));
  }
  setGeometry(place);
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &MainWindow::turn);

  // The first frame does not show the icon, and its decoding, a few milliseconds, waits until that frame is drawn; but
  // never after a picture of the program's: under Wine, the first that is decoded on a worker crashes in Qt's loading
  // of its picture readers. So the pictures that the first frame asks for wait with the threads, and the icon comes
  // before they are let go, or at once where nothing holds them.
  const bool waits_for_a_frame = clock == engine::Loop::Clock::Real && settings.visible;
  if (QApplication::windowIcon().isNull()) icon_ = settings.icon;
  if (waits_for_a_frame)
    sprites_.hold_making();
  else
    show_icon();
  loop_ = std::make_unique<engine::Loop>(*this, make_program(), clock);
  if (stand_ins_.hold_threads) loop_->hold_threads();
  if (waits_for_a_frame) {
    loop_->hold_threads();
    // Should no frame be drawn soon, as when the window is covered, the work goes on all the same.
    QTimer::singleShot(held_at_most, this, &MainWindow::let_threads_go);
  }
  // Showing takes a turn, in which a field may get the keyboard.
  setFocus();
  if (settings.visible) show();
  turn();
}

void MainWindow::follow_screen() {
  if (!windowHandle() || std::exchange(follows_screen_, true)) return;
  connect(windowHandle(), &QWindow::screenChanged, this, &MainWindow::keep_within);
  keep_within(windowHandle()->screen());
}

void MainWindow::keep_within(QScreen* screen) {
  disconnect(room_changed_);
  if (!screen) return;
  room_changed_ = connect(screen, &QScreen::availableGeometryChanged, this, [this, screen] { keep_within(screen); });
  // At a large scale or with large text the designed least size can be more than the screen holds, and a window that
  // asks for it runs past the screen's edge, its bottom out of reach; below that size the pages scroll instead.
  const QSize room = room_of(*screen);
  setMinimumSize(least_size_.boundedTo(room));
  if (fits_the_screen_ && !isMaximized() && !isFullScreen() && !room.isEmpty() &&
      (width() > room.width() || height() > room.height()))
    resize(size().boundedTo(room));
}

void MainWindow::let_threads_go() {
  // What the first frame did not draw of them, as after a change that it no longer shows, is let go.
  if (std::exchange(sprites_ahead_, false)) sprites_.end_ahead();
  show_icon();
  sprites_.start_making();
  if (loop_) loop_->release_threads();
}

void MainWindow::show_icon() {
  // Without an icon to read, the first picture reader is made here all the same.
  if (icon_.empty()) return make_first_picture_reader();
  if (const QImage icon = decode_picture(std::exchange(icon_, {})); !icon.isNull())
    QApplication::setWindowIcon(QPixmap::fromImage(icon));
}

MainWindow::~MainWindow() {
  hide();
  // The program's state may still wait a while for the secret store as it goes, and nothing of the window should
  // seem to be there meanwhile.
  if (tray_) tray_->hide();
  loop_.reset();
  delete editor_;
  delete surface_.widget;
  forget_shaped_texts();
}

void MainWindow::turn() {
  if (!loop_) return;
  loop_->turn();
  scene_.settle_focus();
  editor_->follow(theme_);
  if (std::exchange(cursor_, scene_.cursor()) != cursor_) setCursor(cursor_shape(cursor_));
  if (!scene_.take_changed()) return;
  // Until the first frame, which asks for a few dozen, the sprites are drawn on threads while the window is being
  // shown, rather than one by one in that frame.
  if (sprites_ahead_ && !isHidden())
    make_sprites_ahead(scene_, theme_, sprites_, static_cast<float>(devicePixelRatioF()));
  show_changes();
  announce_changes(*this);
}

void MainWindow::show_changes() {
  if (!surface_.keeps_pixels) return surface_.widget->update();
  Shown now = record_scene(scene_, theme_);
  const Repaint repaint = repaint_between(shown_, now);
  shown_ = std::move(now);
  if (repaint.whole) return surface_.widget->update();
  // Qt moves the pixels and asks for those that come into sight; where something lies over them, it asks for all.
  if (!repaint.moved.isEmpty()) surface_.widget->scroll(repaint.by.x(), repaint.by.y(), repaint.moved);
  if (!repaint.fresh.isEmpty()) surface_.widget->update(repaint.fresh);
  // Nothing looks different, but a frame is still drawn for those that wait for one.
  else if (repaint.moved.isEmpty() && loop_->subscriptions().frame)
    surface_.widget->update(QRect(0, 0, 1, 1));
}

void MainWindow::present(Element view, Theme theme, const std::string& title) {
  view_ = std::move(view);
  theme_ = theme;
  scene_.show(view_, logical_size());
  if (const QString name = to_qt(title); name != windowTitle()) setWindowTitle(name);
  if (const auto& tray = loop_->subscriptions().tray; tray && !tray_) make_tray(*tray);
}

void MainWindow::wake() { QMetaObject::invokeMethod(this, &MainWindow::turn, Qt::QueuedConnection); }
void MainWindow::wake_after(Duration delay) { timer_.start(delay); }

void MainWindow::show_pictures(const std::vector<std::uint64_t>& pictures) {
  if (!surface_.keeps_pixels || shown_.marks.empty()) return surface_.widget->update();
  QRegion places;
  for (const auto& mark : shown_.marks)
    if (mark.picture && std::ranges::find(pictures, mark.picture) != pictures.end()) places += mark.reach;
  surface_.widget->update(places);
}

void MainWindow::paint(QPainter& painter, const QRegion& part) {
  if (theme_.colors.empty()) return;
  if (!painted_ && surface_.keeps_pixels && part == QRegion(rect()))
    if (auto* pixels = dynamic_cast<QImage*>(backingStore()->paintDevice()))
      fill_on_threads(*pixels, to_qt(theme_.background, theme_));
  for (const QRect& area : part) {
    painted_pixels_ += static_cast<std::uint64_t>(area.width()) * area.height();
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    paint_scene(painter, scene_, theme_, sprites_,
                {float(area.x()), float(area.y()), float(area.width()), float(area.height())});
    painter.restore();
  }
  if (loop_ && loop_->subscriptions().frame) {
    loop_->subscriptions().frame(now());
    // Nothing else paces the software renderer. The first frame is told of at once, as a start is timed by it.
    QTimer::singleShot(std::exchange(told_of_a_frame_, true) ? frame_period : Duration::zero(), this,
                       &MainWindow::turn);
  }
  // Once the first frame is on the screen, and after the turn that tells of it.
  if (!std::exchange(painted_, true) && !stand_ins_.hold_threads)
    QTimer::singleShot(Duration::zero(), this, &MainWindow::let_threads_go);
}

bool MainWindow::event(QEvent* event) {
  if (!loop_ || !handle(event)) return QWidget::event(event);
  turn();
  return true;
}

bool MainWindow::handle(QEvent* event) {
  const Subscriptions& listeners = loop_->subscriptions();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: mouse_event(*static_cast<QMouseEvent*>(event)); return true;
    case QEvent::Leave: scene_.pointer_moved(std::nullopt); return true;
    case QEvent::Wheel: {
      const auto& wheel = *static_cast<QWheelEvent*>(event);
      scene_.wheel(from_qt(wheel.position()), wheel_distance(wheel));
      event->accept();
      return true;
    }
    case QEvent::KeyPress:
      key_event(*static_cast<QKeyEvent*>(event));
      event->accept();
      return true;
    case QEvent::DragEnter: drag_event(*static_cast<QDropEvent*>(event), FileDrag::Kind::Hovered); return true;
    case QEvent::Drop: drag_event(*static_cast<QDropEvent*>(event), FileDrag::Kind::Dropped); return true;
    case QEvent::DragLeave: tell(listeners.file_drag, FileDrag{FileDrag::Kind::Left}); return true;
    case QEvent::Show: follow_screen(); return false;
    case QEvent::Resize:
      surface_.widget->setGeometry(rect());
      scene_.show(view_, logical_size());
      [[fallthrough]];
    case QEvent::WindowStateChange: tell(listeners.resized); return true;
    case QEvent::Close:
      event->ignore();
      tell(listeners.close_requested);
      return true;
    case QEvent::ActivationChange: tell(listeners.focused, isActiveWindow()); [[fallthrough]];
    case QEvent::ThemeChange:
    case QEvent::ApplicationPaletteChange:
      system_changed();
      wake();
      return false;
    default: return false;
  }
}

void MainWindow::system_changed() {
  const bool dark = system_is_dark();
  if (std::exchange(was_dark_, dark) != dark) tell(loop_->subscriptions().system_is_dark, dark);
}

void MainWindow::mouse_event(QMouseEvent& event) {
  const Point position = from_qt(event.position());
  const bool left = event.button() == Qt::LeftButton;
  if (event.type() == QEvent::MouseMove) {
    scene_.pointer_moved(position);
  } else if (event.type() == QEvent::MouseButtonRelease) {
    if (left) scene_.pointer_released(position);
  } else if (left || event.button() == Qt::RightButton) {
    const bool was_editing_it = editor_->widget() && editor_->geometry().contains(event.pos());
    scene_.pointer_pressed(position, left ? engine::Button::Left : engine::Button::Right,
                           event.type() == QEvent::MouseButtonDblClick);
    turn();
    const engine::Box* field = scene_.find(scene_.focused());
    selecting_ = left && !was_editing_it && editor_->widget() && field->rect.contains(position);
  }

  // The press that focused a field came before its widget was there; it and the drag after it place the caret.
  if (QWidget* target = editor_->mouse_target(); selecting_ && target) {
    QMouseEvent passed(event.type(), target->mapFrom(this, event.position()), event.globalPosition(), event.button(),
                       event.buttons(), event.modifiers());
    target->setAttribute(Qt::WA_NoMousePropagation);
    QCoreApplication::sendEvent(target, &passed);
    target->setAttribute(Qt::WA_NoMousePropagation, false);
  }
  if (event.type() == QEvent::MouseButtonRelease) selecting_ = false;
  event.accept();
}

void MainWindow::key_event(const QKeyEvent& event) {
  const KeyPress press = key_press(event);
  if (scene_.hands_typing_to_field(press)) {
    turn();
    if (QWidget* edit = editor_->widget()) {
      QKeyEvent passed(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(), event.count());
      QCoreApplication::sendEvent(edit, &passed);
    }
    return;
  }
  if (!scene_.key(press, loop_->time())) tell(loop_->subscriptions().key, press);
}

void MainWindow::drag_event(QDropEvent& event, FileDrag::Kind kind) {
  const auto urls = event.mimeData()->urls();
  const auto& listener = loop_->subscriptions().file_drag;
  if (!listener || urls.isEmpty() || !urls.front().isLocalFile()) return event.ignore();
  // Never a move: the sender would delete the user's file.
  event.setDropAction(Qt::CopyAction);
  event.accept();
  listener({kind, urls.front().toLocalFile().toStdU16String()});
}

}  // namespace zr_gui::qt
