#include "zr_gui/qt/sprites.h"

#include <bit>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "zr_gui/qt/convert.h"
#include "zr_gui/qt/picture.h"

namespace zr_gui::qt {
namespace {

std::uint64_t packed(float first, float second) {
  return std::uint64_t{std::bit_cast<std::uint32_t>(first)} << 32 | std::bit_cast<std::uint32_t>(second);
}

float scale_of(const QPainter& painter) { return static_cast<float>(painter.device()->devicePixelRatio()); }

QImage blank(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

/// On whole device pixels, so that it is copied rather than resampled.
void blit(QPainter& painter, Point at, const QImage& image) {
  const float scale = scale_of(painter);
  painter.drawImage(QPointF(std::round(at.x * scale) / scale, std::round(at.y * scale) / scale), image);
}

/// A painter seen in the pixels of its device, where edges are sharp and images are copied at any display scale.
class DevicePixels {
 public:
  explicit DevicePixels(QPainter& painter) : painter_(painter), scale_(painter.device()->devicePixelRatio()) {}

  float scale() const { return static_cast<float>(scale_); }
  int of(float length) const { return static_cast<int>(std::floor(length * scale_ + 0.5)); }
  QRect of(Rect area) const {
    return {QPoint(of(area.x), of(area.y)), QPoint(of(area.right()) - 1, of(area.bottom()) - 1)};
  }

  void fill(QRect area, QColor color) {
    if (!area.isEmpty() && color.alpha() > 0) painter_.fillRect(logical(area), color);
  }

  /// Covers `target` with copies of a part of the image. Only the copies that can show are drawn: the edge of a card
  /// as long as a list of thousands of rows would otherwise be copied the whole way down at every frame.
  void tile(QRect target, const QImage& image, QRect part) {
    const bool repeats = target.height() > part.height() || target.width() > part.width();
    const QRect shown = repeats ? target & visible() : target;
    if (shown.isEmpty()) return;
    // In the same steps from the target's start as when every copy is drawn, so that each pixel is the same.
    const int top = target.top() + (shown.top() - target.top()) / part.height() * part.height(),
              left = target.left() + (shown.left() - target.left()) / part.width() * part.width();
    for (int y = top; y <= shown.bottom(); y += part.height()) {
      for (int x = left; x <= shown.right(); x += part.width()) {
        const QRect piece = QRect({x, y}, part.size()) & target;
        painter_.drawImage(logical(piece), image, QRect(part.topLeft(), piece.size()));
      }
    }
  }

 private:
  QRectF logical(QRect area) const { return {QPointF(area.topLeft()) / scale_, QSizeF(area.size()) / scale_}; }

  /// What the painter's clip lets through, in device pixels; without a clip, everything.
  QRect visible() const {
    if (!painter_.hasClipping()) return {QPoint(INT_MIN / 2, INT_MIN / 2), QPoint(INT_MAX / 2, INT_MAX / 2)};
    const QRectF clip = painter_.clipBoundingRect();
    return {
        QPoint(static_cast<int>(std::floor(clip.left() * scale_)), static_cast<int>(std::floor(clip.top() * scale_))),
        QPoint(static_cast<int>(std::ceil(clip.right() * scale_)),
               static_cast<int>(std::ceil(clip.bottom() * scale_)))};
  }

  QPainter& painter_;
  qreal scale_;
};

/// A rectangle cut into three columns and three rows.
struct Ninths {
  Ninths(QRect whole, QSize corners)
      : xs{whole.x(), whole.x() + corners.width() / 2, whole.x() + whole.width() - (corners.width() + 1) / 2,
           whole.x() + whole.width()},
        ys{whole.y(), whole.y() + corners.height() / 2, whole.y() + whole.height() - (corners.height() + 1) / 2,
           whole.y() + whole.height()} {}

  QRect at(int column, int row) const {
    return {xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
  }

  int xs[4], ys[4];
};

Radii changed(Radii radii, const auto& change) {
  return {change(radii.top_left), change(radii.top_right), change(radii.bottom_right), change(radii.bottom_left)};
}

/// The four corners of a box, with nothing between them.
QImage corners_image(QSize size, Radii radii, QColor fill, QColor border, int border_width) {
  QImage image = blank(size);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const Rect whole{0, 0, float(size.width()), float(size.height())};
  QPainterPath outline = to_qt(Path::rectangle(whole, radii));
  painter.fillPath(outline, fill);
  if (border_width == 0) return image;
  // Filled as a ring: Qt's thin pens are jagged on curves.
  const auto inset = static_cast<float>(border_width);
  if (const Rect inner = whole.grown(-inset); !inner.empty())
    outline.addPath(to_qt(Path::rectangle(inner, changed(radii, [&](float r) { return std::max(r - inset, 0.0f); }))));
  painter.fillPath(outline, border);
  return image;
}

QImage glyph_image(const Glyph& glyph, int side, QColor color) {
  constexpr float grid = 24;
  QImage image = blank({side, side});
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(side / grid, side / grid);
  painter.strokePath(to_qt(Path::parse(glyph.stroked)), QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.fillPath(to_qt(Path::parse(glyph.filled)), Qt::black);
  // Coloured as a whole, so that strokes that cross are no darker.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(QRectF(0, 0, grid, grid), color);
  return image;
}

QImage tinted(const QImage& picture, QColor tint) {
  QImage image(picture.size(), QImage::Format_RGB32);
  image.fill(tint);
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_Multiply);
  painter.drawImage(0, 0, picture);
  return image;
}

/// The middle part of a picture of `natural` size that has the shape of `box`, so that scaled to the box it covers it.
/// Cut before scaling: scaled whole, a narrow picture covering a wide box would be many times the box.
QRect covering_part(QSize natural, QSize box) {
  const auto across = std::int64_t{natural.width()} * box.height(), down = std::int64_t{box.width()} * natural.height();
  if (across > down) {
    const int width = std::max(static_cast<int>(down / box.height()), 1);
    return {(natural.width() - width) / 2, 0, width, natural.height()};
  }
  const int height = std::max(static_cast<int>(across / box.width()), 1);
  return {0, (natural.height() - height) / 2, natural.width(), height};
}

QImage picture_image(const Picture& picture, QSize size, Radii radii, QColor tint) {
  QImage image = blank(size);
  const QImage decoded = decode_picture(picture.bytes());
  if (decoded.isNull()) return image;
  QImage scaled =
      decoded.copy(covering_part(decoded.size(), size)).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (tint.alpha() > 0) scaled = tinted(scaled, tint);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrushOrigin((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2);
  painter.fillPath(to_qt(Path::rectangle({0, 0, float(size.width()), float(size.height())}, radii)), scaled);
  return image;
}

/// The shadow of a rounded square whose straight stretches can be repeated. Its four quarters mirror one another, so
/// one is worked out and copied to the others: the first frame makes a dozen of them.
QImage shadow_image(int side, float radius, float blur, QColor color) {
  QImage image = blank({side, side});
  const float middle = static_cast<float>(side - 1) / 2, straight = static_cast<float>(side) / 2 - blur - radius;
  const int half = (side + 1) / 2, last = side - 1;
  for (int y = 0; y < half; ++y) {
    auto* top = reinterpret_cast<QRgb*>(image.scanLine(y));
    auto* bottom = reinterpret_cast<QRgb*>(image.scanLine(last - y));
    for (int x = 0; x < half; ++x) {
      const float dx = std::abs(x - middle) - straight, dy = std::abs(y - middle) - straight;
      const float outside =
          std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - radius;
      const float t = std::clamp((blur - outside) / (2 * blur), 0.0f, 1.0f);
      top[x] = top[last - x] = bottom[x] = bottom[last - x] =
          qPremultiply(qRgba(color.red(), color.green(), color.blue(), qRound(color.alpha() * t * t * (3 - 2 * t))));
    }
  }
  return image;
}

constexpr int picture_threads = 2;
/// For the sprites of a first frame: a few dozen small drawings, the longest a shadow of about half a millisecond.
constexpr std::size_t ahead_threads = 3;
/// A picture's box larger than this, in pixels, is made at a lower resolution and stretched when painted, so that one
/// picture never takes more than a share of the cache's budget.
constexpr double max_picture_pixels = 2 << 20;

}  // namespace

/// Shared with the threads that decode and scale pictures.
struct Sprites::Making {
  struct Job {
    Key key;
    Picture picture;
    QSize size;
    Radii radii;
    QColor tint;
    float scale;
  };

  std::mutex mutex;
  std::condition_variable wanted;
  /// The newest last, and taken first: it is what the latest paint wanted.
  std::vector<Job> jobs;
  std::vector<std::pair<Key, QImage>> made;
  /// Null once the sprites are gone.
  QObject* receiver = nullptr;
  std::function<void()> deliver;
  std::vector<std::thread> threads;

  void work() {
    std::unique_lock lock(mutex);
    for (;;) {
      wanted.wait(lock, [&] { return !receiver || !jobs.empty(); });
      if (!receiver) return;
      Job job = std::move(jobs.back());
      jobs.pop_back();
      lock.unlock();
      QImage image = picture_image(job.picture, job.size, job.radii, job.tint);
      image.setDevicePixelRatio(job.scale);
      lock.lock();
      if (!receiver) return;
      made.emplace_back(job.key, std::move(image));
      // One call takes all that is made by the time it runs.
      if (made.size() == 1) QMetaObject::invokeMethod(receiver, deliver, Qt::QueuedConnection);
    }
  }
};

/// The sprites asked for ahead of a paint, and the threads that make them. Each is made from values of its own.
struct Sprites::Ahead {
  std::mutex mutex;
  std::deque<std::packaged_task<QImage()>> tasks;
  /// Each ends once no task is left.
  std::vector<std::thread> threads;
  std::size_t running = 0;

  ~Ahead() {
    {
      const std::lock_guard lock(mutex);
      tasks.clear();
    }
    for (auto& thread : threads) thread.join();
  }

  /// As many threads more as there are tasks, up to the most that may run at once.
  void start() {
    const std::lock_guard lock(mutex);
    while (running < std::min(tasks.size(), ahead_threads)) try {
        threads.emplace_back([this] {
          std::unique_lock lock(mutex);
          while (make_one(lock)) {
          }
          --running;
        });
        ++running;
      } catch (const std::system_error&) {
        // Without a thread more, the paint makes the rest itself.
        return;
      }
  }

  /// Makes one that no thread has begun; false when none is left.
  bool make_one() {
    std::unique_lock lock(mutex);
    return make_one(lock);
  }

  /// The same with `lock` held, which is let go while the sprite is made.
  bool make_one(std::unique_lock<std::mutex>& lock) {
    if (tasks.empty()) return false;
    std::packaged_task<QImage()> task = std::move(tasks.front());
    tasks.pop_front();
    lock.unlock();
    task();
    lock.lock();
    return true;
  }
};

Sprites::Sprites(std::function<void(const std::vector<std::uint64_t>&)> arrived)
    : arrived_(std::move(arrived)), making_(std::make_shared<Making>()) {
  making_->receiver = &receiver_;
  making_->deliver = [this] { take_made(); };
}

Sprites::~Sprites() {
  {
    const std::lock_guard lock(making_->mutex);
    making_->receiver = nullptr;
    making_->jobs.clear();
  }
  making_->wanted.notify_all();
  for (auto& thread : making_->threads) thread.join();
}

void Sprites::take_made() {
  std::vector<std::pair<Key, QImage>> made;
  {
    const std::lock_guard lock(making_->mutex);
    made = std::exchange(making_->made, {});
  }
  std::vector<std::uint64_t> pictures;
  for (auto& [key, image] : made) {
    asked_.erase(key);
    pictures_.put(key, std::move(image));
    // The picture's own id comes first in its key.
    pictures.push_back(key[0]);
  }
  if (!made.empty() && arrived_) arrived_(pictures);
}

template <class Make>
const QImage* Sprites::sprite(Sheet& sheet, const Key& key, Make make) {
  if (QImage* kept = sheet.find(key)) return kept;
  const auto coming = coming_.find({&sheet, key});
  if (ahead_) {
    if (coming != coming_.end()) return nullptr;
    std::packaged_task<QImage()> task(std::move(make));
    std::future<QImage> made = task.get_future();
    {
      const std::lock_guard lock(making_ahead_->mutex);
      making_ahead_->tasks.push_back(std::move(task));
    }
    coming_.emplace(std::pair{&sheet, key}, std::move(made));
    return nullptr;
  }
  if (coming == coming_.end()) return &sheet.put(key, make());
  // What no thread has begun yet is made here rather than waited for: this paint needs it all the same.
  while (making_ahead_->make_one()) {
  }
  QImage made = coming->second.get();
  coming_.erase(coming);
  return &sheet.put(key, std::move(made));
}

void Sprites::draw_glyph(QPainter& painter, const Glyph& glyph, Rect area, QColor color) {
  const float scale = scale_of(painter);
  const Key key{reinterpret_cast<std::uintptr_t>(glyph.stroked.data()),
                reinterpret_cast<std::uintptr_t>(glyph.filled.data()), packed(area.width, scale), color.rgba()};
  const QImage* image = sprite(glyphs_, key, [glyph, side = qRound(area.width * scale), color, scale] {
    QImage image = glyph_image(glyph, side, color);
    image.setDevicePixelRatio(scale);
    return image;
  });
  if (image) blit(painter, {area.x, area.y}, *image);
}

void Sprites::draw_picture(QPainter& painter, const Picture& picture, Rect area, Fit fit, Radii radii, QColor tint) {
  if (fit == Fit::Contain) {
    const Size natural = picture.size();
    const float factor = std::min(area.width / natural.width, area.height / natural.height);
    const Size size{natural.width * factor, natural.height * factor};
    area = {area.center().x - size.width / 2, area.center().y - size.height / 2, size.width, size.height};
  }
  // What lies under the box shows instead.
  if (!picture.sensible()) return;
  const float scale = scale_of(painter);
  const QSize size(qRound(area.width * scale), qRound(area.height * scale));
  if (size.isEmpty()) return;
  const Key key{picture.id(), packed(size.width(), size.height()), packed(radii.top_left, radii.bottom_right),
                packed(scale, 0) | tint.rgba()};
  if (const QImage* made = pictures_.find(key)) {
    if (made->size() == size) return blit(painter, {area.x, area.y}, *made);
    return painter.drawImage(QRectF(area.x, area.y, area.width, area.height), *made);
  }
  if (!asked_.insert(key).second) return;
  const double pixels = double(size.width()) * size.height();
  const double shrink = pixels > max_picture_pixels ? std::sqrt(max_picture_pixels / pixels) : 1.0;
  const QSize made_size(std::max(static_cast<int>(size.width() * shrink), 1),
                        std::max(static_cast<int>(size.height() * shrink), 1));
  const float made_scale = scale * static_cast<float>(shrink);
  const std::lock_guard lock(making_->mutex);
  making_->jobs.push_back(
      {key, picture, made_size, changed(radii, [&](float radius) { return radius * made_scale; }), tint, made_scale});
  if (held_) return;
  add_thread();
  making_->wanted.notify_one();
}

void Sprites::add_thread() {
  if (std::ssize(making_->threads) < picture_threads)
    making_->threads.emplace_back([making = making_.get()] { making->work(); });
}

void Sprites::start_making() {
  if (!std::exchange(held_, false)) return;
  const std::lock_guard lock(making_->mutex);
  for (std::size_t job = 0; job < making_->jobs.size(); ++job) add_thread();
  making_->wanted.notify_all();
}

void Sprites::draw_box(QPainter& painter, Rect area, Radii radii, QColor fill, QColor border, float border_width) {
  DevicePixels pixels(painter);
  const QRect box = pixels.of(area);
  if (box.isEmpty()) return;
  const int line = border.alpha() > 0 ? std::max(static_cast<int>(border_width * pixels.scale()), 1) : 0;
  const float half = static_cast<float>(std::min(box.width(), box.height())) / 2;
  radii = changed(radii, [&](float radius) { return std::min(radius * pixels.scale(), half); });
  const auto corner = static_cast<int>(
      std::ceil(std::max({radii.top_left, radii.top_right, radii.bottom_right, radii.bottom_left, float(line)})));
  if (corner == 0) return pixels.fill(box, fill);

  const QSize size = box.size().boundedTo({2 * corner, 2 * corner});
  const Key key{packed(radii.top_left, radii.top_right), packed(radii.bottom_right, radii.bottom_left),
                std::uint64_t{fill.rgba()} << 32 | border.rgba(),
                std::uint64_t(line) << 48 | std::uint64_t(size.width()) << 24 | std::uint64_t(size.height())};
  const QImage* image = sprite(
      corners_, key, [size, radii, fill, border, line] { return corners_image(size, radii, fill, border, line); });
  if (!image) return;
  const Ninths to(box, size), from(image->rect(), size);
  for (const int row : {0, 2})
    for (const int column : {0, 2}) pixels.tile(to.at(column, row), *image, from.at(column, row));

  const QRect down = QRect(to.at(1, 0).topLeft(), to.at(1, 2).bottomRight()), left = to.at(0, 1), right = to.at(2, 1);
  // Not under a solid border, where it would show through when the whole box is faded.
  const int inset = border.alpha() == 255 ? line : 0;
  pixels.fill(down.adjusted(0, inset, 0, -inset), fill);
  pixels.fill(left.adjusted(inset, 0, 0, 0), fill);
  pixels.fill(right.adjusted(0, 0, -inset, 0), fill);
  pixels.fill({down.x(), box.top(), down.width(), line}, border);
  pixels.fill({down.x(), box.bottom() + 1 - line, down.width(), line}, border);
  pixels.fill({box.left(), left.y(), line, left.height()}, border);
  pixels.fill({box.right() + 1 - line, left.y(), line, left.height()}, border);
}

void Sprites::draw_shadow(QPainter& painter, Rect area, float radius, const Shadow& shadow, QColor color,
                          bool covered) {
  constexpr int stretch = 128;
  DevicePixels pixels(painter);
  const QRect box = pixels.of(area);
  const int half = std::min(box.width(), box.height()) / 2, blur = std::max(pixels.of(shadow.blur), 1);
  const int rounding = std::min(pixels.of(radius), half),
            corners = 2 * (blur + std::min(std::max(rounding, blur), half));
  const QImage* image =
      sprite(shadows_, {packed(rounding, blur), std::uint64_t(corners), color.rgba(), 0},
             [side = corners + stretch, rounding, blur, color] { return shadow_image(side, rounding, blur, color); });
  if (!image) return;

  const Ninths to(box.adjusted(-blur, -blur, blur, blur).translated(0, pixels.of(shadow.drop)), {corners, corners});
  const Ninths from(image->rect(), {corners, corners});
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      QRect target = to.at(column, row), part = from.at(column, row);
      if (covered && column == 1 && row == 0) target.setBottom(std::min(target.bottom(), box.top()));
      if (covered && column == 1 && row > 0) {
        const int hidden = std::max(box.bottom() - target.top(), 0);
        target.adjust(0, hidden, 0, 0);
        if (row == 2) part.adjust(0, hidden, 0, 0);
      }
      pixels.tile(target, *image, part);
    }
  }
}

void Sprites::make_ahead(float scale, const std::function<void(QPainter&)>& draws) {
  if (!making_ahead_) making_ahead_ = std::make_unique<Ahead>();
  QImage canvas(1, 1, QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(scale);
  {
    QPainter painter(&canvas);
    ahead_ = true;
    const struct Back {
      bool& ahead;
      ~Back() { ahead = false; }
    } back{ahead_};
    draws(painter);
  }
  making_ahead_->start();
}

void Sprites::end_ahead() {
  coming_.clear();
  making_ahead_.reset();
}

}  // namespace zr_gui::qt
