#include "zr_gui/qt/text.h"

#include <algorithm>
#include <cmath>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>

#include "zr_base/text.h"
#include "zr_gui/engine/layout.h"
#include "zr_gui/qt/cache.h"
#include "zr_gui/qt/convert.h"

namespace zr_gui::qt {
namespace {

/// Of the font's size. Capitals are put in the middle of their line, whatever the font's own ascent and descent are.
constexpr float half_capital = 0.37f;

struct Request {
  std::string text;
  Font font;
  float width;
  int max_lines;
  bool operator==(const Request&) const = default;
};

struct RequestHash {
  std::size_t operator()(const Request& r) const {
    return qHashMulti(std::hash<std::string>{}(r.text), r.font.size, static_cast<int>(r.font.weight), r.width);
  }
};

struct ShapedLine {
  QList<QGlyphRun> runs;
  float width;
  float ascent;
};

struct Shaped {
  std::vector<ShapedLine> lines;
  Size size;
};

using ShapedTexts = Cache<Request, Shaped, RequestHash>;
constexpr std::size_t texts_kept = 5000;
ShapedTexts shaped_texts(texts_kept);

ShapedLine shaped_line(const QTextLine& line) {
  return {line.glyphRuns(), static_cast<float>(line.naturalTextWidth()), static_cast<float>(line.ascent())};
}

ShapedLine elided_line(QString rest, const QFont& font, float width) {
  rest.replace(QChar::LineSeparator, ' ');
  QTextLayout layout(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width), font);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  return shaped_line(line);
}

/// Whether a character is left out of what is drawn: a control, which would show as a box.
bool is_left_out(QChar character) {
  const auto code = character.unicode();
  return (code < 0x20 && code != '\t') || (code >= 0x7f && code <= 0x9f);
}

Shaped shape(const Request& request) {
  const QFont font = font_of(request.font);
  // A text often holds a name from outside beside others, and a name's override would turn all that follows it
  // backwards: overrides, embeddings and isolates left open go, so that each part takes only the direction of its own
  // letters, in a line that always runs left to right. A value set apart in an isolate stays apart; and the whole text
  // is one too, so that a name alone reads in the direction of its first letter, as it does within a sentence.
  QString text = QChar(0x2068) +
                 to_qt(zr_base::text::contained_directions(request.text)).replace('\n', QChar::LineSeparator) +
                 QChar(0x2069);
  text.removeIf(is_left_out);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  for (int count = 0; request.max_lines == 0 || count < request.max_lines; ++count) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::min(request.width, 1e6f));
  }
  layout.endLayout();

  Shaped shaped;
  for (int index = 0; index < layout.lineCount(); ++index) {
    const QTextLine line = layout.lineAt(index);
    const bool is_cut = index + 1 == request.max_lines && line.textStart() + line.textLength() < text.size();
    shaped.lines.push_back(is_cut ? elided_line(text.mid(line.textStart()), font, std::min(request.width, 1e6f))
                                  : shaped_line(line));
    shaped.size.width =
        std::max(shaped.size.width,
                 is_cut && std::isfinite(request.width) ? request.width : std::ceil(shaped.lines.back().width));
  }
  shaped.size.height =
      std::round(request.font.size * request.font.line_height * static_cast<float>(shaped.lines.size()));
  return shaped;
}

/// Most texts fit on their line, and are then shaped once for every width.
const Shaped& shaped(const std::string& text, const Font& font, float width, int max_lines) {
  // Reused, so that looking a text up allocates nothing.
  static Request request;
  request.text = text;
  std::tie(request.font, request.width, request.max_lines) = std::tuple(font, engine::unbounded, max_lines);
  const Shaped& unwrapped = shaped_texts.get(request, [&] { return shape(request); });
  if (unwrapped.size.width <= width) return unwrapped;
  request.width = std::max(width, 1.0f);
  return shaped_texts.get(request, [&] { return shape(request); });
}

float aligned(Align align, float free) { return align == Align::Center ? free / 2 : align == Align::End ? free : 0; }

/// The first of the application's families that is installed, or none. Named alone, it spares Qt looking up the
/// fallbacks of a family that is not there, as it does for the first of a list, before the first text is drawn.
const QString& installed_family() {
  static const QString family = [] {
    const QStringList families = QGuiApplication::font().families();
    const auto installed =
        std::ranges::find_if(families, [](const QString& family) { return QFontDatabase::hasFamily(family); });
    return installed == families.end() ? QString() : *installed;
  }();
  return family;
}

/// Windows keeps the semibold face of some families as a family of its own ("Segoe UI Semibold"), which no weight
/// reaches: a medium or semibold text would come out regular or bold there, where it is semibold elsewhere. That family
/// is asked for with the regular weight, since a heavier one is drawn thicker still.
const QString& separate_semibold_family() {
  static const QString family = [] {
    const QString& main = installed_family();
    if (main.isEmpty()) return QString();
    const QString semibold = main + " Semibold";
    const QStringList styles = QFontDatabase::styles(main);
    const bool has_semibold = std::ranges::any_of(
        styles, [&](const QString& style) { return QFontDatabase::weight(main, style) == QFont::DemiBold; });
    return has_semibold || !QFontDatabase::hasFamily(semibold) ? QString() : semibold;
  }();
  return family;
}

}  // namespace

QFont font_of(const Font& font) {
  QFont converted = QGuiApplication::font();
  if (const QString& family = installed_family(); !family.isEmpty()) converted.setFamilies({family});
  converted.setPixelSize(static_cast<int>(std::lround(font.size)));
  converted.setWeight(static_cast<QFont::Weight>(font.weight));
  if (font.weight == Weight::Medium || font.weight == Weight::Semibold)
    if (const QString& semibold = separate_semibold_family(); !semibold.isEmpty()) {
      converted.setFamilies({semibold});
      converted.setWeight(QFont::Normal);
    }
  return converted;
}

Font with_natural_lines(Font font) {
  const QFontMetricsF metrics(font_of(font));
  font.line_height =
      static_cast<float>(std::ceil(metrics.ascent() + metrics.descent() + metrics.leading())) / font.size;
  return font;
}

float baseline_in(const Font& font, float line_middle) { return std::round(line_middle + half_capital * font.size); }

void draw_text(QPainter& painter, const std::string& text, const Font& font, int max_lines, Rect area, Align align_x,
               Align align_y) {
  const Shaped& block = shaped(text, font, area.width, max_lines);
  const float pitch = font.size * font.line_height;
  float middle = area.y + aligned(align_y, area.height - pitch * static_cast<float>(block.lines.size())) + pitch / 2;
  for (const auto& line : block.lines) {
    const float x = std::round(area.x + aligned(align_x, area.width - line.width)),
                baseline = baseline_in(font, middle);
    for (const auto& run : line.runs) painter.drawGlyphRun({x, baseline - line.ascent}, run);
    if (font.struck)
      painter.fillRect(QRectF(x, baseline - std::round(half_capital * font.size), line.width, 1),
                       painter.pen().color());
    middle += pitch;
  }
}

void forget_shaped_texts() { shaped_texts = ShapedTexts(texts_kept); }

}  // namespace zr_gui::qt

zr_gui::Size zr_gui::engine::measure_text(const std::string& text, const Font& font, float max_width, int max_lines) {
  return qt::shaped(text, font, max_width, max_lines).size;
}
