/*
 * Keeps the saved accounts in two files and in the account list view. The account file holds one
 * GBK line per account: five comma-separated fields, with the password scrambled. The user ini
 * holds one section per account, named from the zone id and web account, with the login values and
 * scrambled cookies. LoadAccountList fills account_list and the view from both files, and
 * SaveAccountFiles rewrites both files from the list. The per-position functions first check that
 * the list entry and the view row still agree.
 */
#include "login/account_files.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "login/login_records.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/outside_names.h"
#include "platform/services.h"
#include "platform/text_encoding.h"
#include "web/text_scramble.h"

namespace login {

namespace {

using session::AccountRecord;

constexpr std::string_view kUserIniComment = "; 帐号登录记录：每个帐号一节，由程序写入";
// 9999-12-31 23:59:59 in the game's time: later texts show that date.
constexpr int64_t kLatestTime = 253402271999;

// Owner read and write only, applied to every file written here.
constexpr std::filesystem::perms kPrivateFile =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

app::ProgramGlobals& Globals() { return app::Program().globals; }

void LogError(std::string_view text) {
  if (app::Program().session) app::LogLine(*app::Program().session, "[错误]", text);
}

std::string Field(std::string_view text) { return std::string(text); }

// Splits on every comma with no quoting: "a,,b" yields three fields with an empty middle one, and
// an empty line yields a single empty field.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

// Six cells in column order; a missing login time shows as an empty cell.
std::vector<std::string> RowCells(const AccountRecord& entry) {
  return {entry.portal,   entry.zone,   entry.web_account,
          entry.ServerID, entry.UserID, entry.Time.empty() ? "" : LoginTimeText(entry.Time)};
}

// Whether row `position` of the list still shows the entry's account.
bool RowShows(int position, const AccountRecord& entry) {
  platform::UiServices& ui = platform::Ui();
  const int row = position - 1;
  return ui.ListCellText(kAccountListName, row, kPortalColumn) == entry.portal &&
         ui.ListCellText(kAccountListName, row, kZoneColumn) == entry.zone &&
         ui.ListCellText(kAccountListName, row, kAccountColumn) == entry.web_account;
}

// Position is 1-based and must lie within both account_list and the view's row count, so neither
// is indexed past its end when their lengths differ.
bool InList(int position) {
  const auto& list = app::Program().account_list;
  return position >= 1 && position <= static_cast<int>(list.size()) &&
         position <= platform::Ui().ListRowCount(kAccountListName);
}

bool HasAny(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

}  // namespace

std::string LoginTimeText(std::string_view time) {
  // Only the leading run of digits is read: "86400x" reads 86400, and text starting with a
  // non-digit reads 0. A value too large for int64 or past kLatestTime becomes kLatestTime.
  const std::size_t digits = static_cast<std::size_t>(
      std::find_if(time.begin(), time.end(), [](char c) { return c < '0' || c > '9'; }) -
      time.begin());
  int64_t seconds = 0;
  if (digits > 0) {
    const auto [end, error] = std::from_chars(time.data(), time.data() + digits, seconds);
    if (error != std::errc() || seconds > kLatestTime) seconds = kLatestTime;
  }
  const platform::DateTime t = platform::UnixToDateTime(seconds);
  std::string text =
      std::to_string(t.year) + "年" + std::to_string(t.month) + "月" + std::to_string(t.day) + "日";
  // Trailing zero units are dropped: an exact midnight shows only the year, month and day, and
  // 8:00:00 ends at the hour.
  if (t.hour == 0 && t.minute == 0 && t.second == 0) return text;
  text += std::to_string(t.hour) + "时";
  if (t.minute == 0 && t.second == 0) return text;
  text += std::to_string(t.minute) + "分";
  if (t.second == 0) return text;
  return text + std::to_string(t.second) + "秒";
}

std::string AccountSectionName(const AccountRecord& entry) {
  // For zone id 12 and account abc the section is "_12.abc"; the portal is not part of the name.
  return "_" + entry.zone_id + "." + entry.web_account;
}

bool IsSameAccount(const AccountRecord& a, const AccountRecord& b) {
  // Only the portal, zone id and web account are compared; the zone name, password and login
  // values may differ.
  return a.portal == b.portal && a.zone_id == b.zone_id && a.web_account == b.web_account;
}

std::string AccountInputProblem(const AccountRecord& entry) {
  // The length 4 puts the NUL in the set; any of these characters would split or cut a line of the
  // account file.
  static constexpr std::string_view kLineBreakers{",\r\n\0", 4};
  for (const std::string* field :
       {&entry.portal, &entry.zone, &entry.zone_id, &entry.web_account, &entry.web_password,
        &entry.UserID, &entry.ServerID, &entry.ServerURL}) {
    if (HasAny(*field, kLineBreakers)) return "帐号信息中不能有逗号或换行符";
  }
  // The section name built from the zone id and web account must also pass IsSafeIniName, or the
  // entry's login values could not be written.
  if (!platform::IsSafeIniName(AccountSectionName(entry))) {
    return "服务器号和网站帐号中不能有“[”、“]”或“=”";
  }
  return {};
}

// Only the five account-file fields are written here; UserID, ServerID, Time, ServerURL, Code and
// Cookies go to the user ini.
std::string FormatAccountFile(const std::vector<AccountRecord>& entries) {
  std::string text;
  for (const AccountRecord& e : entries) {
    text += e.portal + "," + e.zone + "," + e.zone_id + "," + e.web_account + "," +
            session::ScrambleText(e.web_password) + "\r\n";
  }
  return text;
}

std::vector<AccountRecord> ParseAccountFile(std::string_view text) {
  std::vector<AccountRecord> entries;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Both CRLF and LF line ends are read. A line with fewer than five fields is skipped, and
    // fields after the fifth are ignored.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::vector<std::string_view> fields = SplitFields(line);
    if (fields.size() < 5) continue;
    AccountRecord entry;
    entry.portal = Field(fields[0]);
    entry.zone = Field(fields[1]);
    entry.zone_id = Field(fields[2]);
    entry.web_account = Field(fields[3]);
    entry.web_password = session::UnscrambleText(fields[4]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

void ReadAccountSection(const platform::IniDocument& user_ini, AccountRecord& entry) {
  ReadLoginValues(user_ini, AccountSectionName(entry), entry);
}

bool WriteAccountSection(platform::IniDocument& user_ini, const AccountRecord& entry) {
  const std::string section = AccountSectionName(entry);
  if (!platform::IsSafeIniName(section)) return false;
  user_ini.Write(section, "UserID", entry.UserID);
  user_ini.Write(section, "ServerID", entry.ServerID);
  user_ini.Write(section, "Time", entry.Time);
  user_ini.Write(section, "ServerURL", entry.ServerURL);
  user_ini.Write(section, "Code", entry.Code);
  // Cookies are scrambled like the password; the other values are written as they are.
  user_ini.Write(section, "Cookies", session::ScrambleText(entry.Cookies));
  return true;
}

void LoadAccountList() {
  std::vector<AccountRecord>& list = app::Program().account_list;
  list.clear();
  platform::Ui().ClearList(kAccountListName);
  const std::filesystem::path path = Globals().account_ini_path;
  std::string bytes;
  const platform::FileRead read = platform::ReadFileBytes(path, bytes);
  // A missing account file is created empty with owner-only permissions, and the list stays empty.
  // Any other read failure is logged and leaves the file untouched.
  if (read == platform::FileRead::kMissing) {
    platform::WriteFileAtomically(path, "", kPrivateFile);
    return;
  }
  if (read != platform::FileRead::kOk) {
    LogError("帐号文件读取失败");
    return;
  }
  const platform::IniDocument user_ini = platform::IniDocument::Load(Globals().user_ini_path);
  // The file is converted from GBK to UTF-8 before parsing. View rows and list entries are
  // appended in step, so position n names row n-1.
  for (AccountRecord& entry : ParseAccountFile(platform::GbkToUtf8(bytes))) {
    ReadAccountSection(user_ini, entry);
    platform::Ui().AppendListRow(kAccountListName, RowCells(entry));
    list.push_back(std::move(entry));
  }
}

bool SaveAccountFiles() {
  const std::vector<AccountRecord>& list = app::Program().account_list;
  bool saved = platform::WriteFileAtomically(
      Globals().account_ini_path, platform::Utf8ToGbk(FormatAccountFile(list)), kPrivateFile);
  // The whole new file is built first and replaces the old one at once: a crash on the way
  // leaves the old file, never a file holding only some accounts.
  platform::IniDocument user_ini =
      platform::IniDocument::FromBytes(platform::Utf8ToGbk(std::string(kUserIniComment) + "\r\n"));
  // The user ini is rebuilt from the comment line alone, so sections of accounts no longer in the
  // list are dropped. An entry whose section name IsSafeIniName rejects gets no section.
  for (const AccountRecord& entry : list) WriteAccountSection(user_ini, entry);
  // Save runs even when the account file failed, and either failure makes the result false.
  saved = user_ini.Save(Globals().user_ini_path, kPrivateFile) && saved;
  if (!saved) LogError("帐号文件保存失败");
  return saved;
}

bool SaveAccountRecord(int position) {
  if (!InList(position)) return false;
  const AccountRecord& entry = app::Program().account_list[static_cast<std::size_t>(position - 1)];
  // Refuses when the view row shows a different portal, zone or account than the entry at that
  // position.
  if (!RowShows(position, entry)) return false;
  const std::filesystem::path path = Globals().user_ini_path;
  // A file that cannot be read is not replaced by one holding a single account.
  std::optional<platform::IniDocument> user_ini = platform::IniDocument::TryLoad(path);
  if (!user_ini) {
    LogError("帐号登录记录保存失败");
    return false;
  }
  if (!WriteAccountSection(*user_ini, entry)) return false;
  if (!user_ini->Save(path, kPrivateFile)) {
    LogError("帐号登录记录保存失败");
    return false;
  }
  return true;
}

void RefreshAccountRow(int position) {
  if (!InList(position)) return;
  const AccountRecord& entry = app::Program().account_list[static_cast<std::size_t>(position - 1)];
  if (!RowShows(position, entry)) return;
  platform::UiServices& ui = platform::Ui();
  const int row = position - 1;
  ui.SetListCellText(kAccountListName, row, kServerIdColumn, entry.ServerID);
  ui.SetListCellText(kAccountListName, row, kGameIdColumn, entry.UserID);
  if (!entry.Time.empty()) {
    ui.SetListCellText(kAccountListName, row, kLoginTimeColumn, LoginTimeText(entry.Time));
  }
}

bool ReplaceAccountEntry(int position, const AccountRecord& logged_in) {
  std::vector<AccountRecord>& list = app::Program().account_list;
  if (position < 1 || position > static_cast<int>(list.size())) return false;
  AccountRecord& entry = list[static_cast<std::size_t>(position - 1)];
  // Only the same account can replace the entry, so a position cannot carry one account's login
  // values onto another.
  if (!IsSameAccount(entry, logged_in)) return false;
  entry = logged_in;
  return true;
}

}  // namespace login
