/*
 * Runs scripts in a browser page and blocks until their answer arrives, turning a nested event
 * loop so the page's engine keeps working meanwhile. HtmlDocumentHelper keeps a guarded pointer to
 * one page, and every read goes through ReadText, Evaluate and RunScriptAndWait. The readiness
 * waits poll document.readyState through that same function until a predicate accepts it or the
 * time runs out. A page must be attached first; without one, every read comes back empty.
 */
#include "browser/html_document.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineScript>
#include <memory>

namespace browser {

namespace {

// Gap between two readyState polls in WaitReadyState.
constexpr int kPollMs = 10;

// Reads run in the program's own script world: the page's scripts cannot replace what the
// program calls.
constexpr quint32 kReadWorld = QWebEngineScript::ApplicationWorld;

}  // namespace

QVariant RunScriptAndWait(QWebEnginePage* page, const QString& script, quint32 world, int wait_ms) {
  if (!page) return {};
  struct Answer {
    bool done = false;
    QVariant value;
  };
  // The answer may come after this wait gave up: the callback keeps what it writes to alive.
  auto answer = std::make_shared<Answer>();
  QEventLoop loop;
  // Guarded, so a late answer arriving after this function returned does not quit a destroyed
  // loop.
  QPointer<QEventLoop> waiting(&loop);
  page->runJavaScript(script, world, [answer, waiting](const QVariant& value) {
    answer->done = true;
    answer->value = value;
    if (waiting) waiting->quit();
  });
  // The callback may already have run inside runJavaScript. A quit sent before exec is lost, so
  // starting the loop then would only end at the timer.
  if (!answer->done) {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A page destroyed meanwhile never answers.
    QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
    timer.start(wait_ms);
    loop.exec();
  }
  return answer->done ? answer->value : QVariant();
}

bool HtmlDocumentHelper::AttachToPage(QWebEnginePage* page) {
  if (!page) return false;
  page_ = page;
  return true;
}

QVariant HtmlDocumentHelper::Evaluate(const QString& script, quint32 world) {
  return RunScriptAndWait(page_.data(), script, world, kReadWaitMs);
}

std::string HtmlDocumentHelper::ReadText(const char* script) {
  const QVariant value = Evaluate(QString::fromUtf8(script), kReadWorld);
  // Only a string counts: a number, null or a timed-out invalid value gives empty text.
  return value.typeId() == QMetaType::QString ? value.toString().toStdString() : std::string();
}

std::string HtmlDocumentHelper::BodyOuterHtml() {
  return ReadText("document.body ? document.body.outerHTML : ''");
}

std::string HtmlDocumentHelper::Cookie() { return ReadText("document.cookie"); }
std::string HtmlDocumentHelper::Domain() { return ReadText("document.domain"); }
std::string HtmlDocumentHelper::Url() { return ReadText("document.URL"); }
std::string HtmlDocumentHelper::Title() { return ReadText("document.title"); }

QVariant HtmlDocumentHelper::ExecScript(const std::string& script) {
  return Evaluate(QString::fromStdString(script), QWebEngineScript::MainWorld);
}

void HtmlDocumentHelper::WaitDocumentComplete(int timeout_ms) {
  WaitReadyState(timeout_ms > 0 ? timeout_ms : kDefaultDocumentWaitMs,
                 [](const QString& state) { return state == QLatin1String("complete"); });
}

bool HtmlDocumentHelper::WaitDocumentParsed(int timeout_ms) {
  return WaitReadyState(timeout_ms, [](const QString& state) {
    return state == QLatin1String("interactive") || state == QLatin1String("complete");
  });
}

bool HtmlDocumentHelper::WaitReadyState(int bound_ms, bool (*done)(const QString& state)) {
  QElapsedTimer elapsed;
  elapsed.start();
  // Each poll gets only the time left; e.g. bound 10000 with 9990 elapsed waits at most 10 ms. A
  // destroyed page ends the loop with false.
  while (page_ && elapsed.elapsed() < bound_ms) {
    const QVariant state =
        RunScriptAndWait(page_.data(), QStringLiteral("document.readyState"), kReadWorld,
                         bound_ms - static_cast<int>(elapsed.elapsed()));
    // A timed-out read gives an empty string, which no predicate accepts, so polling goes on.
    if (done(state.toString())) return true;
    QEventLoop pause;
    QTimer::singleShot(kPollMs, &pause, &QEventLoop::quit);
    pause.exec();
  }
  return false;
}

}  // namespace browser
