#include "zr_gui/qt/sprites.h"

#include <bit>
#include <cmath>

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

QImage picture_image(const Picture& picture, QSize size, Radii radii) {
  QImage image = blank(size);
  const QImage decoded = decode_picture(picture.bytes());
  if (decoded.isNull()) return image;
  const QImage scaled = decoded.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrushOrigin((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2);
  painter.fillPath(to_qt(Path::rectangle({0, 0, float(size.width()), float(size.height())}, radii)), scaled);
  return image;
}

/// The shadow of a rounded square whose middle row and column can be stretched.
QImage shadow_image(int corner, float radius, float blur, QColor color) {
  QImage image = blank({2 * corner + 1, 2 * corner + 1});
  const float straight = static_cast<float>(corner) - blur - radius;
  for (int y = 0; y < image.height(); ++y) {
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const float dx = std::abs(x - corner) - straight, dy = std::abs(y - corner) - straight;
      const float outside =
          std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - radius;
      const float t = std::clamp((blur - outside) / (2 * blur), 0.0f, 1.0f);
      pixels[x] =
          qPremultiply(qRgba(color.red(), color.green(), color.blue(), qRound(color.alpha() * t * t * (3 - 2 * t))));
    }
  }
  return image;
}

}  // namespace

void Sprites::draw_glyph(QPainter& painter, const Glyph& glyph, Rect area, QColor color) {
  const float scale = scale_of(painter);
  const Key key{reinterpret_cast<std::uintptr_t>(glyph.stroked.data()),
                reinterpret_cast<std::uintptr_t>(glyph.filled.data()), packed(area.width, scale), color.rgba()};
  blit(painter, {area.x, area.y}, glyphs_.get(key, [&] {
    QImage image = glyph_image(glyph, qRound(area.width * scale), color);
    image.setDevicePixelRatio(scale);
    return image;
  }));
}

void Sprites::draw_picture(QPainter& painter, const Picture& picture, Rect area, Fit fit, Radii radii) {
  if (fit == Fit::Contain) {
    const Size natural = picture.size();
    const float factor = std::min(area.width / natural.width, area.height / natural.height);
    const Size size{natural.width * factor, natural.height * factor};
    area = {area.center().x - size.width / 2, area.center().y - size.height / 2, size.width, size.height};
  }
  const float scale = scale_of(painter);
  const QSize size(qRound(area.width * scale), qRound(area.height * scale));
  if (size.isEmpty()) return;
  const Key key{picture.id(), packed(size.width(), size.height()), packed(radii.top_left, radii.bottom_right),
                packed(scale, 0)};
  blit(painter, {area.x, area.y}, pictures_.get(key, [&] {
    QImage image = picture_image(
        picture, size,
        {radii.top_left * scale, radii.top_right * scale, radii.bottom_right * scale, radii.bottom_left * scale});
    image.setDevicePixelRatio(scale);
    return image;
  }));
}

void Sprites::draw_shadow(QPainter& painter, Rect area, float radius, const Shadow& shadow, QColor color,
                          bool covered) {
  const float half = std::floor(std::min(area.width, area.height) / 2), blur = std::max(shadow.blur, 1.0f);
  radius = std::min(radius, half);
  const int corner = static_cast<int>(blur + std::min(std::max(radius, blur), half));
  const QImage& image = shadows_.get({packed(radius, blur), std::uint64_t(corner), color.rgba(), 0},
                                     [&] { return shadow_image(corner, radius, blur, color); });

  area.y += shadow.drop;
  const Rect outer = area.grown(blur), inner = outer.grown(static_cast<float>(-corner));
  const float xs[] = {outer.x, inner.x, inner.right(), outer.right()};
  const float ys[] = {outer.y, inner.y, inner.bottom(), outer.bottom()};
  const int cuts[] = {0, corner, corner + 1, 2 * corner + 1};
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (covered && row == 1 && column == 1) continue;
      painter.drawImage(QRectF(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1])), image,
                        QRectF(QPointF(cuts[column], cuts[row]), QPointF(cuts[column + 1], cuts[row + 1])));
    }
  }
  painter.setRenderHint(QPainter::Antialiasing);
}

}  // namespace zr_gui::qt
