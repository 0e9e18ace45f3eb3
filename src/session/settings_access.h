#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/json_value.h"
#include "session/settings_record.h"

namespace session {

// Settings are read and written by their key in the section 基本设置; a family
// by its prefix ("配合升级_") and the flag's number from 1.
//
// A key that no row has, a row of another kind or a flag number out of range is
// a programming error: a debug build stops with a message naming the key; a
// release build reads zero, false or empty and ignores the write.

bool SettingBool(const SettingsRecord& record, std::string_view key);
int32_t SettingInt(const SettingsRecord& record, std::string_view key);
int64_t SettingInt64(const SettingsRecord& record, std::string_view key);
// An index row's value as its combo box can show it: within the combo's items (0 to the
// last one's position), whatever a hand-edited file holds. The one way to read a delay
// chosen by "不延时", "延时1秒" …, so that each reader waits the same.
int32_t SettingIndex(const SettingsRecord& record, std::string_view key);
const std::string& SettingText(const SettingsRecord& record, std::string_view key);
const std::vector<int32_t>& SettingIntList(const SettingsRecord& record, std::string_view key);
bool SettingFlag(const SettingsRecord& record, std::string_view family, int n);
// The tactic table; a copy of the value shares its node.
const protocol::JsonValue& SettingJson(const SettingsRecord& record, std::string_view key);

void SetSettingBool(SettingsRecord& record, std::string_view key, bool value);
void SetSettingInt(SettingsRecord& record, std::string_view key, int32_t value);
void SetSettingInt64(SettingsRecord& record, std::string_view key, int64_t value);
void SetSettingText(SettingsRecord& record, std::string_view key, std::string value);
void SetSettingIntList(SettingsRecord& record, std::string_view key, std::vector<int32_t> value);
void SetSettingFlag(SettingsRecord& record, std::string_view family, int n, bool value);
void SetSettingJson(SettingsRecord& record, std::string_view key, const protocol::JsonValue& value);

}  // namespace session
