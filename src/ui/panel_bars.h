#pragma once

#include <QColor>
#include <QLabel>
#include <cstdint>
#include <string>

namespace ui {

// An amount in 亿 (10^8) and 万 (10^4) units, without zeros between the parts:
// 123456789 gives "1亿2345万6789"; 0 and below give the empty text.
std::string FormatLargeNumber(int64_t amount);

// The four bar pictures: below 80 % blue, below 90 % green, from 90 % magenta,
// and dark grey when the maximum is 0.
enum class BarPicture { Blue, Green, Magenta, DarkGrey };
BarPicture ChooseBarPicture(int64_t value, int64_t maximum);
// The middle colour of a picture.
QColor BarMiddleColor(BarPicture picture);
// The filled width on a board `width` pixels wide: value / maximum of it, cut to
// whole pixels and kept within the board; nothing when the maximum is 0 or below.
int BarFillWidth(int64_t value, int64_t maximum, int width);

// Draws a bar with the text "value/maximum" on the board and draws it again
// whenever the board changes size.
void DrawProgressBar(QLabel& board, int64_t value, int64_t maximum);

}  // namespace ui
