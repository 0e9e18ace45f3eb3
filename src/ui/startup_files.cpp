/*
 * Serves the files carried inside the program as Qt resources and does the start-up chores on the
 * run folder. It registers the resources once, reads a default text by name, and writes each
 * missing default converted to GBK with CR LF ends. It also deletes older program files whose
 * names match the program-name pattern.
 */
#include "ui/startup_files.h"

#include <QFile>
#include <system_error>

#include "platform/file_io.h"
#include "platform/text_encoding.h"

// Outside any namespace, as Qt's resource registration requires.
static void RegisterDefaultsResource() { Q_INIT_RESOURCE(defaults); }

namespace ui {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgramName = "pellamy-vintari";

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb"; the reserve allows one added byte per 16
// bytes of input.
std::string CrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool IsOlderProgramName(const std::string& name) {
  const std::string base = kProgramName;
  if (name == base) return true;
  // At least one character must follow the dash, so "pellamy-vintari-" is refused and
  // "pellamy-vintari-1.2" accepted; only digits and dots are checked, so "pellamy-vintari-.." also
  // passes.
  if (name.size() <= base.size() + 1 || name.compare(0, base.size() + 1, base + "-") != 0) {
    return false;
  }
  for (size_t i = base.size() + 1; i < name.size(); ++i) {
    if (!((name[i] >= '0' && name[i] <= '9') || name[i] == '.')) return false;
  }
  return true;
}

}  // namespace

void InitCarriedResources() {
  // The resources sit in a static library, so they are registered by hand, once.
  static const bool done = [] {
    RegisterDefaultsResource();
    return true;
  }();
  (void)done;
}

std::string DefaultFileText(const std::string& name) {
  InitCarriedResources();
  if (name != "server.ini" && name != "serverlist.ini" && name != "帮助.txt") return {};
  QFile file(QStringLiteral(":/defaults/") + QString::fromStdString(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

bool WriteMissingDefaultFiles(const fs::path& run_dir) {
  bool ok = true;
  for (const char* name : {"server.ini", "serverlist.ini", "帮助.txt"}) {
    const fs::path path = run_dir / name;
    std::error_code ec;
    // An existing file and a failed existence test both skip the name, so nothing is overwritten
    // and an unreadable entry does not count as a failure.
    if (fs::exists(path, ec) || ec) continue;
    ok =
        platform::WriteFileAtomically(path, platform::Utf8ToGbk(CrLf(DefaultFileText(name)))) && ok;
  }
  return ok;
}

int DeleteOldExecutables(const fs::path& run_dir, const std::string& running_name) {
  int deleted = 0;
  std::error_code ec;
  for (fs::directory_iterator it(run_dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == running_name || !IsOlderProgramName(name)) continue;
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec) || it->is_symlink(type_ec)) continue;
    std::error_code remove_ec;
    if (fs::remove(it->path(), remove_ec)) ++deleted;
  }
  return deleted;
}

}  // namespace ui
