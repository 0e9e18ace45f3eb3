#pragma once

#include <QString>
#include <QTranslator>
#include <memory>

// Qt's own texts (the standard buttons of message boxes, the file dialog) in Chinese, as
// every other text of the program is: the system's translation of Qt's base module from
// `folder`, installed into the application for as long as the returned translator lives.
// Without it a line on standard error says so and null comes back; Qt then speaks English.
std::unique_ptr<QTranslator> InstallQtChineseTranslation(const QString& folder);

// Where the system keeps Qt's translations.
QString QtTranslationsFolder();
