/*
 * Loads Qt's base-module Chinese translation from a folder and installs it into the running
 * application. The translator goes back to the caller, whose ownership keeps it active. A failed
 * load or install prints a note and yields null.
 */
#include "main/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <cstdio>

std::unique_ptr<QTranslator> InstallQtChineseTranslation(const QString& folder) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder) ||
      !QCoreApplication::installTranslator(translator.get())) {
    std::fprintf(stderr,
                 "pellamy-vintari: Qt's Chinese translation (qtbase_zh_CN.qm) is not in %s, so "
                 "standard buttons and the file dialog read English; install it (Debian: "
                 "qt6-translations-l10n)\n",
                 folder.toLocal8Bit().constData());
    std::fflush(stderr);
    // The translator is destroyed on return, so nothing is left installed.
    return nullptr;
  }
  return translator;
}

QString QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }
