#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/ui_services.h"
#include "session/game_session.h"

namespace app {

inline constexpr uint32_t kLogGrey = 0x606060;

// The COLORREF of a tag, compared as a whole text: "[系统] " is not "[系统]".
uint32_t TagColor(std::string_view tag);

// "MM-DD hh:mm:ss" of a local time, and of now.
std::string FormatLogTimestamp(const platform::DateTime& local);
std::string LogTimestamp();

// Appends "<time stamp>=>" in grey and tag + text in the tag's colour to the log
// box; while the protocol debug file is open, tag and text go there too.
// An empty text logs nothing.
void LogLine(const session::GameSession& session, std::string_view tag, std::string_view text);

void AppendRichText(platform::RichTextBox box, std::string_view text,
                    const platform::LogFont& font);

}  // namespace app
