#pragma once

#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <string>

namespace browser {

// Reads and drives the document a browser page shows. Every read runs a script in the page
// and waits for its answer at most `kReadWaitMs`, while events keep being processed; a page
// that is gone, does not answer in time or lacks the property reads as empty text.
class HtmlDocumentHelper {
 public:
  static constexpr int kReadWaitMs = 3000;

  // Takes the page's document; false (the document kept as it was) for no page.
  bool AttachToPage(QWebEnginePage* page);
  bool Attached() const { return !page_.isNull(); }

  std::string BodyOuterHtml();
  std::string Cookie();
  std::string Domain();
  std::string Url();
  std::string Title();
  // Runs `script` in the page's own script world and returns its value (invalid when none
  // came in time).
  QVariant ExecScript(const std::string& script);
  // Waits until the document reports "complete" or `timeout_ms` passed; a time-out of 0 or
  // below waits at most kDefaultDocumentWaitMs.
  static constexpr int kDefaultDocumentWaitMs = 30000;
  void WaitDocumentComplete(int timeout_ms = 0);
  // Waits until the document has been parsed (its body exists, though pictures and frames
  // may still load) or `timeout_ms` passed; false when it was not parsed in time.
  bool WaitDocumentParsed(int timeout_ms);

 private:
  // Polls the document's ready state until `done` accepts it or `bound_ms` passed.
  bool WaitReadyState(int bound_ms, bool (*done)(const QString& state));
  QVariant Evaluate(const QString& script, quint32 world);
  std::string ReadText(const char* script);

  QPointer<QWebEnginePage> page_;
};

// Runs a script in a page and waits at most `wait_ms` for its value; invalid when the page
// went away or did not answer in time.
QVariant RunScriptAndWait(QWebEnginePage* page, const QString& script, quint32 world, int wait_ms);

}  // namespace browser
