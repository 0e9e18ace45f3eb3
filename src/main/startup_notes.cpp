/*
 * Prints start-up notes on standard error. One is the offscreen notice, which gives the process id
 * and how to stop the process. The other warns when no installed font family covers Simplified
 * Chinese.
 */
#include "main/startup_notes.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <cstdio>

namespace {

// Flushing right away puts the note out before the program goes on.
void PrintLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

QStringList ChineseFontFamilies() {
  return QFontDatabase::families(QFontDatabase::SimplifiedChinese);
}

std::string OffscreenNotice(int64_t pid) {
  const std::string id = std::to_string(pid);
  return "pellamy-vintari (pid " + id +
         ") runs offscreen: no display was found, so no window is visible and its message "
         "boxes, copied here, cannot be closed; stop it with Ctrl+C or `kill " +
         id + "`";
}

void PrintOffscreenNotice() {
  // The platform name may carry options after a colon.
  const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(u':', 0, 0);
  // Only the name before any colon is compared, so "offscreen:opt" also prints the notice, while
  // "xcb" prints nothing.
  if (platform == QLatin1String("offscreen")) {
    PrintLine(OffscreenNotice(QCoreApplication::applicationPid()));
  }
}

void WarnWithoutChineseFont() {
  if (ChineseFontFamilies().isEmpty()) {
    PrintLine(
        "pellamy-vintari: no installed font covers Chinese, so its texts show as boxes; install "
        "one (Debian: fonts-wqy-microhei or fonts-noto-cjk)");
  }
}
