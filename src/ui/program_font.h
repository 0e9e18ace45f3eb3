#pragma once

#include <QString>

namespace ui {

// The family the program draws its texts with: the first installed of the Chinese
// families it prefers, else any family that covers Simplified Chinese; empty when
// none does.
QString ChineseFontFamily();

// Makes that family the application's font, at the size the platform chose. Texts
// drawn by a font without Chinese take each Chinese glyph from whatever fallback font
// the system offers, with other line heights and, for some, lost strokes.
void UseChineseFont();

}  // namespace ui
