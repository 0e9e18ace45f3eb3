/*
 * Reads and edits Setting/loginlist.ini, where each login record is a section named "_" + ServerID
 * + "." + UserID. Every call loads the file afresh from the path in the program's globals. Lookups
 * and deletes first pass the built name through IsSafeIniName. A name it rejects gives an empty
 * record or false without touching the file.
 */
#include "login/login_records.h"

#include <filesystem>

#include "app/program_context.h"
#include "login/account_files.h"
#include "platform/ini_file.h"
#include "platform/outside_names.h"
#include "platform/services.h"
#include "web/text_scramble.h"

namespace login {

namespace {

std::filesystem::path LoginListPath() { return app::Program().globals.loginlist_path; }

}  // namespace

// Example: server "12" and user "abc" give "_12.abc"; the parts are not checked here, callers
// check the result.
std::string LoginRecordSection(std::string_view server_id, std::string_view user_id) {
  std::string section = "_";
  section += server_id;
  section += ".";
  section += user_id;
  return section;
}

// Sections without a UserID add no row; the stored Unix time is shown through LoginTimeText.
void LoadLoginRecordList() {
  const platform::IniDocument file = platform::IniDocument::Load(LoginListPath());
  for (const std::string& section : file.SectionNames()) {
    const std::string user_id = file.Read(section, "UserID");
    if (user_id.empty()) continue;
    platform::Ui().AppendListRow(
        kRecordListName, {file.Read(section, "ServerID"), user_id, file.Read(section, "Nick"),
                          file.Read(section, "Level"), LoginTimeText(file.Read(section, "Time"))});
  }
}

// Only these six fields are set; the rest of `account` keeps what it held. Cookies are the one
// value stored scrambled.
void ReadLoginValues(const platform::IniDocument& file, const std::string& section,
                     session::AccountRecord& account) {
  account.UserID = file.Read(section, "UserID");
  account.ServerID = file.Read(section, "ServerID");
  account.Time = file.Read(section, "Time");
  account.Code = file.Read(section, "Code");
  account.ServerURL = file.Read(section, "ServerURL");
  account.Cookies = session::UnscrambleText(file.Read(section, "Cookies"));
}

session::AccountRecord ReadLoginRecord(std::string_view server_id, std::string_view user_id) {
  session::AccountRecord account;
  const std::string section = LoginRecordSection(server_id, user_id);
  // An unsafe name gives the empty record without opening the file.
  if (!platform::IsSafeIniName(section)) return account;
  const platform::IniDocument file = platform::IniDocument::Load(LoginListPath());
  ReadLoginValues(file, section, account);
  return account;
}

bool DeleteLoginRecord(std::string_view server_id, std::string_view user_id) {
  const std::string section = LoginRecordSection(server_id, user_id);
  // False for an unsafe name as for a failed rewrite; the rewritten file is owner read and write
  // only.
  if (!platform::IsSafeIniName(section)) return false;
  return platform::IniDeleteSection(
      LoginListPath(), section,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace login
