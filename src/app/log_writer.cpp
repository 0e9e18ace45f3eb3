/*
 * Writes tagged, timestamped lines to the log box: a grey "MM-DD hh:mm:ss=>" prefix, then the tag
 * and text in the tag's colour, and, while the debug file is on, a masked copy of tag and text.
 */
#include "app/log_writer.h"

#include <cstdio>

#include "app/debug_copy.h"
#include "platform/services.h"

namespace app {

uint32_t TagColor(std::string_view tag) {
  struct TagColour {
    std::string_view tag;
    uint32_t colorref;
  };
  static constexpr TagColour kColours[] = {
      {"[系统]", 0x0080FF}, {"[通知]", 0x008000}, {"[错误]", 0x0000FF},
      {"[帐号]", 0x0000FF}, {"[协议]", 0x00D8D8}, {"[战斗]", 0xFF0090},
  };
  for (const auto& c : kColours) {
    if (c.tag == tag) return c.colorref;
  }
  // Any tag not in the table, the empty one included, is grey.
  return kLogGrey;
}

std::string FormatLogTimestamp(const platform::DateTime& t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d %02d:%02d:%02d", t.month, t.day, t.hour, t.minute,
                t.second);
  return buffer;
}

std::string LogTimestamp() { return FormatLogTimestamp(platform::CurrentClock().LocalNow()); }

void AppendRichText(platform::RichTextBox box, std::string_view text,
                    const platform::LogFont& font) {
  platform::Ui().AppendRichText(box, text, font);
}

void LogLine(const session::GameSession& session, std::string_view tag, std::string_view text) {
  // Empty text writes nothing, not even the timestamp.
  if (text.empty()) return;
  platform::LogFont font;
  font.color = kLogGrey;
  AppendRichText(platform::RichTextBox::Log, LogTimestamp() + "=>", font);

  std::string line;
  line.reserve(tag.size() + text.size() + 4);
  line.append(tag).append(text);
  font.color = TagColor(tag);
  AppendRichText(platform::RichTextBox::Log, line + "\r\n", font);

  // Checked here as well, so the masking work is skipped when no debug file is kept.
  if (session.events.holy_land.ProtocolLogFile > 0) {
    CopyToDebugFile(session, MaskedLogText(line) + "\r\n\r\n");
  }
}

}  // namespace app
