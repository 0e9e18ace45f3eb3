#pragma once

#include <string>
#include <string_view>

#include "platform/ini_file.h"
#include "session/account_record.h"

namespace login {

// The login-record list view of the game-login window and its columns.
inline constexpr std::string_view kRecordListName = "帐号_记录列表框";
enum RecordColumn {
  kRecordServerIdColumn = 0,  // ServerID
  kRecordGameIdColumn,        // GameID
  kRecordNickColumn,          // 游戏昵称
  kRecordLevelColumn,         // 游戏等级
  kRecordTimeColumn,          // 登录时间
};

// The record's section of Setting/loginlist.ini: "_" + ServerID + "." + UserID.
std::string LoginRecordSection(std::string_view server_id, std::string_view user_id);

// Appends one row to 帐号_记录列表框 per section of Setting/loginlist.ini that has a
// UserID, in file order.
void LoadLoginRecordList();

// The stored login of a record: UserID, ServerID, Time, Code and ServerURL as they stand and
// the cookies unscrambled; every other field empty. Empty when there is no such record.
// The login values of one section (UserID, ServerID, Time, Code, ServerURL and the
// unscrambled Cookies), as the account and login-record files both keep them.
void ReadLoginValues(const platform::IniDocument& file, const std::string& section,
                     session::AccountRecord& account);

session::AccountRecord ReadLoginRecord(std::string_view server_id, std::string_view user_id);

// Removes the record's whole section; false when the file could not be rewritten.
bool DeleteLoginRecord(std::string_view server_id, std::string_view user_id);

}  // namespace login
