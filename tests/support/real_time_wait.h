#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace testing_support {

// Processes events in real time until `done()` holds or `ms` passed; true when done. For
// peers that live outside the program's clock: the web engine's processes, an X server.
template <typename Done>
bool WaitReal(Done done, int ms = 30000) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return done();
}

}  // namespace testing_support
