/*
 * Fills a login script's placeholders from the account and encodes texts as portal scripts expect:
 * percent-encoding and MD5, both over GBK bytes. The placeholders are replaced one after another,
 * so a value inserted earlier is scanned for the names replaced after it.
 */
#include "login/script_variables.h"

#include <QByteArray>
#include <QCryptographicHash>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "app/time_text.h"
#include "link/keep_alive.h"
#include "login/script_text.h"
#include "platform/ini_file.h"
#include "platform/text_encoding.h"

namespace login {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendEscaped(std::string& out, unsigned char byte) {
  out.push_back('%');
  // Upper-case hex: 0x2F becomes "%2F".
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0x0F]);
}

bool EscapedAscii(unsigned char byte) {
  // TAB, LF, CR and the ASCII punctuation ranges are escaped; letters, digits, the blank and other
  // control bytes pass. Example: "a b&c" gives "a b%26c".
  return byte == 0x09 || byte == 0x0A || byte == 0x0D || (byte >= 0x21 && byte <= 0x2F) ||
         (byte >= 0x3A && byte <= 0x40) || (byte >= 0x5B && byte <= 0x60) ||
         (byte >= 0x7B && byte <= 0x7E);
}

std::string ZoneId(const session::AccountRecord& account) {
  if (!app::HasProgram()) return {};
  const std::string& path = app::Program().globals.serverlist_path;
  if (path.empty()) return {};
  // The section is the portal and the key is the account's zone_id; empty when no program or path
  // exists.
  return platform::IniRead(path, account.portal, account.zone_id);
}

}  // namespace

std::string HttpEncodeGbkBytes(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size() * 3);
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    const auto byte = static_cast<unsigned char>(gbk[i]);
    if (byte < 0x80) {
      if (EscapedAscii(byte)) {
        AppendEscaped(out, byte);
      } else {
        out.push_back(static_cast<char>(byte));
      }
      continue;
    }
    // A high byte is taken as a lead byte paired with whatever byte follows; the pair is converted
    // to UTF-8 and each UTF-8 byte is escaped.
    const std::size_t length = i + 1 < gbk.size() ? 2 : 1;
    for (const char c : platform::GbkToUtf8(gbk.substr(i, length))) {
      AppendEscaped(out, static_cast<unsigned char>(c));
    }
    i += length - 1;
  }
  return out;
}

std::string HttpEncodeText(std::string_view text) {
  return HttpEncodeGbkBytes(platform::Utf8ToGbk(text));
}

std::string GbkMd5Hex(std::string_view text) {
  const std::string gbk = platform::Utf8ToGbk(text);
  return QCryptographicHash::hash(QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size())),
                                  QCryptographicHash::Md5)
      .toHex()
      .toStdString();
}

std::string ExpandScriptVariables(const session::GameSession& session, std::string_view script) {
  const session::AccountRecord& account = session.account;
  std::string text(script);
  ReplaceAllNoCase(text, "[username:HTTPEncode]", HttpEncodeText(account.web_account));
  ReplaceAllNoCase(text, "[username]", account.web_account);
  ReplaceAllNoCase(text, "[password:md5]", GbkMd5Hex(account.web_password));
  ReplaceAllNoCase(text, "[now]", app::CurrentTimeMillisText());
  ReplaceAllNoCase(text, "[now10]", protocol::UnixSecondsNow());
  ReplaceAllNoCase(text, "[password]", account.web_password);
  ReplaceAllNoCase(text, "[qu]", account.zone_id);
  // This check is case-sensitive, unlike the replacements: only the exact spelling "[qu:list]"
  // starts the zone lookup.
  if (text.find("[qu:list]") != std::string::npos) {
    const std::string id = ZoneId(account);
    if (id.empty()) {
      app::LogLine(session, "[错误]", "请打开并设置serverlist.ini文件里的区ID");
      return {};
    }
    ReplaceAllNoCase(text, "[qu:list]", id);
  }
  return text;
}

}  // namespace login
