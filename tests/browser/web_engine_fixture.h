#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <memory>
#include <string>

#include "browser/engine_flags.h"
#include "support/fake_web_server.h"
#include "support/real_time_wait.h"

namespace browser {

// Every host the browsers ask for is played by one web double that the engine reaches as its
// HTTP proxy, so pages use real host names. The engine reads its flags once, when it starts:
// the double lives as long as the test program.
inline testing_support::FakeWebServer& ProxyWeb() {
  static testing_support::FakeWebServer* web = [] {
    auto server = std::make_unique<testing_support::FakeWebServer>();
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --proxy-server=http://127.0.0.1:" + QByteArray::number(server->port());
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    PrepareEngineFlags();  // the engine runs as in the program
    // Owned by the application, which outlives every test.
    server->setParent(QCoreApplication::instance());
    return server.release();
  }();
  return *web;
}

using testing_support::WaitReal;

inline std::size_t CountRequests(const std::string& target_start) {
  std::size_t n = 0;
  for (const auto& r : ProxyWeb().requests()) n += r.target.rfind(target_start, 0) == 0 ? 1 : 0;
  return n;
}

}  // namespace browser
