#include "ui/program_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace ui {

QString ChineseFontFamily() {
  const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
  // Fallback fonts come first in that list; their taller lines do not fit the layouts.
  for (const char* preferred :
       {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Zen Hei"}) {
    const QString family = QString::fromLatin1(preferred);
    if (chinese.contains(family)) return family;
  }
  return chinese.value(0);
}

void UseChineseFont() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  const QString family = ChineseFontFamily();
  QFont font = QApplication::font();
  if (family.isEmpty()) return;
  // The log's and the chat room's runs name the Windows font of the original texts.
  QFont::insertSubstitution(QStringLiteral("宋体"), family);
  if (font.family() == family) return;
  font.setFamily(family);
  QApplication::setFont(font);
}

}  // namespace ui
