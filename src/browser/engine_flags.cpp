/*
 * Works out Chromium's flags for Qt WebEngine from its environment variables. It appends
 * --no-zygote when the sandbox is off and that flag is not already set.
 */
#include "browser/engine_flags.h"

#include <QList>
#include <QtGlobal>

namespace browser {

namespace {

// Matches whole words only, either bare or followed by "=value". For example, "--no-sandboxx" does
// not count as "--no-sandbox".
bool HasFlag(const QByteArray& flags, const QByteArray& flag) {
  for (const QByteArray& word : flags.simplified().split(' ')) {
    if (word == flag || word.startsWith(flag + '=')) return true;
  }
  return false;
}

}  // namespace

QByteArray EngineFlags(const QByteArray& user_flags, const QByteArray& disable_sandbox) {
  const bool sandbox_off = disable_sandbox == "1" || HasFlag(user_flags, "--no-sandbox");
  if (!sandbox_off || HasFlag(user_flags, "--no-zygote")) return user_flags;
  // For example, "  --foo " with the sandbox disabled gives "--foo --no-zygote", and empty flags
  // give just "--no-zygote".
  return (user_flags.trimmed() + " --no-zygote").trimmed();
}

void PrepareEngineFlags() {
  const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const QByteArray wanted = EngineFlags(flags, qgetenv("QTWEBENGINE_DISABLE_SANDBOX"));
  // The variable is written only when the result differs from what is already set.
  if (wanted != flags) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", wanted);
}

}  // namespace browser
