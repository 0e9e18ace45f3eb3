/*
 * Stores one account's login record in the login list file whose path the program's globals hold,
 * as one section keyed by server and user id. The section name is checked before the file is
 * touched. The file is then loaded, each key written into the loaded document, and the whole
 * document saved with owner-only permissions.
 */
#include "web/login_record.h"

#include <filesystem>
#include <optional>
#include <string>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "platform/ini_file.h"
#include "platform/outside_names.h"
#include "web/text_scramble.h"

namespace session {

void WriteLoginRecord(const GameSession& session, const AccountRecord& account,
                      std::string_view nickname, std::string_view level) {
  // For ServerID "3" and UserID "abc" the section is "_3.abc".
  const std::string section = "_" + account.ServerID + "." + account.UserID;
  if (!platform::IsSafeIniName(section)) {
    app::LogLine(session, "[错误]", "登录记录未保存：服务器编号或用户编号含有不能用于记录名的字符");
    return;
  }
  const std::filesystem::path path = app::Program().globals.loginlist_path;
  // With no path set there is nowhere to write; this return leaves no log line.
  if (path.empty()) return;
  // A file that exists but cannot be read is left alone rather than replaced by one record.
  std::optional<platform::IniDocument> file = platform::IniDocument::TryLoad(path);
  if (!file) return;

  file->Write(section, "UserID", account.UserID);
  file->Write(section, "ServerID", account.ServerID);
  file->Write(section, "Time", account.Time);
  file->Write(section, "ServerURL", account.ServerURL);
  file->Write(section, "Code", account.Code);
  // Cookies are the only value scrambled; UnscrambleText turns it back.
  file->Write(section, "Cookies", ScrambleText(account.Cookies));
  file->Write(section, "Nick", nickname);
  file->Write(section, "Level", level);
  file->Save(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace session
