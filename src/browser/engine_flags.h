#pragma once

#include <QByteArray>

namespace browser {

// The engine's command-line flags for this program, from the ones the user gave
// (QTWEBENGINE_CHROMIUM_FLAGS) and the sandbox switch (QTWEBENGINE_DISABLE_SANDBOX). Where
// the user runs the engine without its sandbox, its zygote processes serve nothing but
// quicker page starts and live as long as the program: they are left out, so that the
// engine's processes end with the last page. The sandbox itself is never changed.
QByteArray EngineFlags(const QByteArray& user_flags, const QByteArray& disable_sandbox);

// Puts those flags into the environment; to be called before the engine starts.
void PrepareEngineFlags();

}  // namespace browser
