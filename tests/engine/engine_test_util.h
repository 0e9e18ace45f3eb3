#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_context.h"
#include "protocol/json_value.h"
#include "support/recording_ui.h"

namespace engine::testing {

// A JSON value written with single quotes.
inline protocol::JsonValue Json(std::string text) {
  std::replace(text.begin(), text.end(), '\'', '"');
  protocol::JsonValue v;
  EXPECT_TRUE(protocol::JsonParse(v, text)) << text;
  return v;
}

// Puts a game-data table into the program's tables.
inline void SetTable(std::string_view name, std::string text) {
  protocol::JsonValue& tables = app::Program().data_tables.tables;
  if (protocol::JsonGetType(tables) != protocol::kJsonObject) protocol::JsonParse(tables, "{}");
  protocol::JsonSetMember(tables, name, Json(std::move(text)));
}

// The log box's lines as tag + text.
inline std::vector<std::string> LogLines(const testing_support::RecordingUiServices& ui) {
  std::vector<std::string> lines;
  for (const auto& run : ui.runs) {
    if (run.box != platform::RichTextBox::Log) continue;
    if (run.text.ends_with("\r\n")) lines.push_back(run.text.substr(0, run.text.size() - 2));
  }
  return lines;
}

}  // namespace engine::testing
