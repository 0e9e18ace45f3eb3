#include "main/startup_notes.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

namespace {

// Without such a font every caption, box and log line of the program is drawn as boxes.
TEST(ChineseFont, AnInstalledFamilyDrawsChinese) {
  const QStringList families = ChineseFontFamilies();
  ASSERT_FALSE(families.isEmpty())
      << "no font covers Chinese; scripts/install-deps.sh installs one";
  int drawing = 0;
  for (const QString& family : families) {
    const QFontMetrics metrics{QFont(family)};
    if (metrics.inFontUcs4(U'中') && metrics.inFontUcs4(U'挂') && metrics.inFontUcs4(U'悲'))
      ++drawing;
  }
  EXPECT_GT(drawing, 0) << families.join(u',').toStdString();
}

}  // namespace
