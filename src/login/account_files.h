#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"
#include "session/account_record.h"

namespace login {

// The account list view of the game-login window and its columns.
inline constexpr std::string_view kAccountListName = "帐号_列表框";
enum AccountColumn {
  kPortalColumn = 0,  // 网站名称
  kZoneColumn,        // 网站区号
  kAccountColumn,     // 网站帐号
  kServerIdColumn,    // ServerID
  kGameIdColumn,      // GameID
  kLoginTimeColumn,   // 登录时间
};

// A login time (Unix seconds as text) as the lists show it, e.g. "2015年2月27日9时20分":
// the text's leading decimal number (0 when it has none) in the game's time; trailing zero
// parts of the time of day are left off, midnight shows the date alone.
std::string LoginTimeText(std::string_view time);

// The account's section of Setting/user.ini: "_" + zone + "." + web account.
std::string AccountSectionName(const session::AccountRecord& entry);

// Whether two records name the same portal account (portal, zone and web account).
bool IsSameAccount(const session::AccountRecord& a, const session::AccountRecord& b);

// Why an account with these fields cannot be stored: a "," or a line break would split its
// line of Account.ini, and a zone or account with "[", "]" or "=" cannot name its section.
// Empty when it can be stored.
std::string AccountInputProblem(const session::AccountRecord& entry);

// Setting/Account.ini as text (UTF-8 here, GBK on disk): one line per entry ended by CR LF,
// "portal,listed zone,zone,web account,scrambled password".
std::string FormatAccountFile(const std::vector<session::AccountRecord>& entries);
// Its entries; lines with fewer than five fields are skipped, fields after the fifth ignored.
// Lines may end in CR LF or LF alone (a file edited by hand).
std::vector<session::AccountRecord> ParseAccountFile(std::string_view text);

// The six login keys of the entry's section; a missing section or key reads as empty.
void ReadAccountSection(const platform::IniDocument& user_ini, session::AccountRecord& entry);
// Writes the six keys in their order, the cookies scrambled. An entry whose section name an
// INI file cannot hold is left out (false).
bool WriteAccountSection(platform::IniDocument& user_ini, const session::AccountRecord& entry);

// Rebuilds the program's account list and the rows of 帐号_列表框 from the two files;
// creates an empty Setting/Account.ini when it is missing.
void LoadAccountList();
// Rewrites Setting/Account.ini and Setting/user.ini whole from the account list, each with one
// atomic replace and mode 0600 (they hold scrambled passwords and cookies). A failed write is
// logged and leaves the file as it was; false then.
bool SaveAccountFiles();
// Writes the login keys of the entry at `position` (from 1) into Setting/user.ini, leaving the
// other sections alone; nothing when the row at that position shows another account.
bool SaveAccountRecord(int position);
// Shows the entry's ServerID, UserID and login time in its row, when that row still shows the
// same account.
void RefreshAccountRow(int position);
// After a login: replaces the entry at `position` by the logged-in record when the entry is
// still the same account (the list may have changed while the login ran).
bool ReplaceAccountEntry(int position, const session::AccountRecord& logged_in);

}  // namespace login
