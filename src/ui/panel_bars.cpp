/*
 * Draws value/maximum progress bars as pixmaps on labels. DrawProgressBar stores the two numbers
 * as label properties and installs a resize filter that redraws from them. Render combines
 * BarFillWidth's filled width, the colour band from ChooseBarPicture and the centred text.
 * FormatLargeNumber writes amounts in 亿 and 万 units.
 */
#include "ui/panel_bars.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

const char* const kValueProperty = "barValue";
const char* const kMaximumProperty = "barMaximum";

// Paints into a transparent pixmap of the label's contents size; a board with no width or height
// keeps its old picture.
void Render(QLabel& board, int64_t value, int64_t maximum) {
  const QSize size = board.contentsRect().size();
  if (size.width() <= 0 || size.height() <= 0) return;
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  const int fill = BarFillWidth(value, maximum, size.width());
  if (fill > 0) {
    const QColor middle = BarMiddleColor(ChooseBarPicture(value, maximum));
    // A vertical gradient with a flat middle band in the picture's colour.
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0.0, middle.lighter(150));
    gradient.setColorAt(0.35, middle);
    gradient.setColorAt(0.65, middle);
    gradient.setColorAt(1.0, middle.darker(150));
    painter.fillRect(0, 0, fill, size.height(), gradient);
  }
  const QString text = QString::number(value) + QLatin1Char('/') + QString::number(maximum);
  QFont font = board.font();
  // As large as the board's height allows, smaller when the text is wider than the board.
  int pixels = std::max(8, size.height() - 4);
  font.setPixelSize(pixels);
  while (pixels > 7 && QFontMetrics(font).horizontalAdvance(text) > size.width()) {
    font.setPixelSize(--pixels);
  }
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 1, size.width(), size.height() - 1), Qt::AlignHCenter | Qt::AlignTop,
                   text);
  painter.end();
  board.setPixmap(picture);
}

// Draws the board's bar again at its new size.
class BarResizeWatch final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      auto* board = static_cast<QLabel*>(watched);
      Render(*board, board->property(kValueProperty).toLongLong(),
             board->property(kMaximumProperty).toLongLong());
    }
    // Returning false lets the label go on to handle its own resize.
    return false;
  }
};

}  // namespace

std::string FormatLargeNumber(int64_t amount) {
  std::string text;
  constexpr int64_t kYi = 100000000;
  constexpr int64_t kWan = 10000;
  // 123456789 gives 1亿2345万6789, and 100000005 gives 1亿5 with no zero padding; 0 or a negative
  // amount gives an empty string.
  if (amount >= kYi) {
    text += std::to_string(amount / kYi) + "亿";
    amount %= kYi;
  }
  if (amount >= kWan) {
    text += std::to_string(amount / kWan) + "万";
    amount %= kWan;
  }
  if (amount > 0) text += std::to_string(amount);
  return text;
}

BarPicture ChooseBarPicture(int64_t value, int64_t maximum) {
  if (maximum == 0) return BarPicture::DarkGrey;
  // Because the ratio is a float, 8/10 lands just above 0.8 and gives Green, not Blue, and 9/10
  // likewise gives Magenta.
  const float ratio = static_cast<float>(static_cast<double>(value) / static_cast<double>(maximum));
  if (ratio - 0.8 < -0.0000001) return BarPicture::Blue;
  if (ratio - 0.9 < -0.0000001) return BarPicture::Green;
  return BarPicture::Magenta;
}

QColor BarMiddleColor(BarPicture picture) {
  switch (picture) {
    case BarPicture::Blue:
      return QColor(0x4B, 0xD2, 0xFF);
    case BarPicture::Green:
      return QColor(0x72, 0xFF, 0x73);
    case BarPicture::Magenta:
      return QColor(0xEE, 0x8B, 0xE8);
    case BarPicture::DarkGrey:
      break;
  }
  return QColor(0x39, 0x39, 0x39);
}

int BarFillWidth(int64_t value, int64_t maximum, int width) {
  // A maximum of 0 or below has no ratio: the board stays empty.
  if (maximum <= 0 || value <= 0 || width <= 0) return 0;
  // For 3 of 4 on a 101-pixel board this is 75.75, cut to 75; a value above the maximum is held to
  // the full width.
  const double fill = static_cast<double>(value) / static_cast<double>(maximum) * width;
  return static_cast<int>(std::min<double>(std::trunc(fill), width));
}

void DrawProgressBar(QLabel& board, int64_t value, int64_t maximum) {
  board.setProperty(kValueProperty, QVariant::fromValue<qlonglong>(value));
  board.setProperty(kMaximumProperty, QVariant::fromValue<qlonglong>(maximum));
  // One filter per board: later calls only update the properties and redraw.
  if (!board.findChild<BarResizeWatch*>(QString(), Qt::FindDirectChildrenOnly)) {
    board.installEventFilter(new BarResizeWatch(&board));  // the board owns it
  }
  Render(board, value, maximum);
}

}  // namespace ui
