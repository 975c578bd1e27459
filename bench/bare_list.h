#pragma once

#include <array>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QPainter>
#include <QStaticText>
#include <QWidget>

#include "frames.h"

namespace zr_bench {

inline constexpr int row_height = 72;
inline constexpr int row_gap = 8;
inline constexpr int window_width = 1280;
inline constexpr int window_height = 820;

/// The seven texts of a list's row.
inline std::array<std::string, 7> texts_of(std::size_t index) {
  return {fmt::format("Mercado São João {} Ltda", index),
          fmt::format("#{:06} · Ribeirão Preto, SP", index),
          fmt::format("{:02}/{:02}/2026", index % 28 + 1, index % 12 + 1),
          fmt::format("{} itens", index % 40 + 1),
          fmt::format("R$ {},{:02}", 100 + index * 7, index % 100),
          fmt::format("Pedido {}", 90000 + index),
          "Faturado"};
}

/// Rounded rows of seven prepared texts, without shadows, icons or layout: the floor of painting a list.
class BareList final : public QWidget {
 public:
  BareList() {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(window_width, window_height);
    for (std::size_t index = 0; index < 50; ++index)
      for (const auto& words : texts_of(index)) texts_.emplace_back(QString::fromStdString(words));
  }

  int offset = 0;

 private:
  void paintEvent(QPaintEvent*) override {
    constexpr int pitch = row_height + row_gap;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::lightGray);
    painter.setBrush(Qt::white);
    for (int index = offset / pitch; index * pitch < offset + height(); ++index) {
      const int top = index * pitch - offset;
      painter.setPen(Qt::NoPen);
      painter.drawRoundedRect(24, top, width() - 48, row_height, 16, 16);
      painter.setPen(Qt::black);
      for (int cell = 0; cell < 7; ++cell)
        painter.drawStaticText(40 + cell * 170, top + 26, texts_[(index * 7 + cell) % texts_.size()]);
    }
  }

  std::vector<QStaticText> texts_;
};

/// The bare list's frames, scrolled as the lists are. Qt's application must already run.
inline std::vector<double> bare_list_frames() {
  BareList list;
  list.show();
  QCoreApplication::processEvents();
  std::vector<double> times;
  for (int frame = 0; frame < frames; ++frame)
    times.push_back(milliseconds_of([&] {
      list.offset = frame * pixels_per_frame;
      list.repaint();
    }));
  return times;
}

/// Measured once for each program, the first time it is asked for.
inline double bare_list_p95() {
  static const double slow = percentile_95(bare_list_frames());
  return slow;
}

}  // namespace zr_bench
