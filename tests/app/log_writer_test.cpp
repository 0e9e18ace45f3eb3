/*
 * Tests the log writer: which tag gets which colour, the zero-padded time stamp, how LogLine
 * splits a line into a grey stamp run and a coloured text run for the box, and when the text also
 * goes to the numbered debug file.
 */
#include "app/log_writer.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/numbered_file.h"
#include "support/test_program.h"

namespace app {
namespace {

using testing_support::TestProgram;

TEST(LogWriter, TagColours) {
  struct Case {
    const char* tag;
    uint32_t colorref;
  };
  // Only an exact tag gets its colour: a trailing space, missing brackets or an empty tag fall to
  // the grey 0x606060.
  const Case cases[] = {
      {"[系统]", 0x0080FF}, {"[通知]", 0x008000}, {"[错误]", 0x0000FF}, {"[帐号]", 0x0000FF},
      {"[协议]", 0x00D8D8}, {"[战斗]", 0xFF0090}, {"[黑市]", 0x606060}, {"[系统] ", 0x606060},
      {"系统", 0x606060},   {"", 0x606060},
  };
  for (const auto& c : cases) EXPECT_EQ(TagColor(c.tag), c.colorref) << c.tag;
  // The box wants RGB: orange stays orange, not blue.
  EXPECT_EQ(platform::ColorRefToRgb(0x0080FF), 0xFF8000u);
  // The conversion swaps the outer bytes, so 0xFF0090 becomes 0x9000FF.
  EXPECT_EQ(platform::ColorRefToRgb(0xFF0090), 0x9000FFu);
}

TEST(LogWriter, TimestampHasTwoDigitParts) {
  // Every part is padded to two digits and the year is left out.
  EXPECT_EQ(FormatLogTimestamp({2026, 3, 7, 9, 5, 1}), "03-07 09:05:01");
  EXPECT_EQ(FormatLogTimestamp({2026, 12, 31, 23, 59, 59}), "12-31 23:59:59");
}

TEST(LogWriter, LineIsGreyStampThenTagAndTextInTagColour) {
  TestProgram t;
  // 2026-03-07 09:05:01 local, the virtual clock's local zone being UTC+8.
  t.clock.SetUnixMilliseconds(platform::DateTimeToUnix({2026, 3, 7, 9, 5, 1}) * 1000);
  LogLine(*t.context().session, "[系统]", "开始挂机");
  // One line gives exactly two runs, the stamp with its arrow in grey and then the tag, text and
  // CRLF in the tag's colour and font.
  ASSERT_EQ(t.ui.runs.size(), 2u);
  EXPECT_EQ(t.ui.runs[0].text, "03-07 09:05:01=>");
  EXPECT_EQ(t.ui.runs[0].font.color, 0x606060u);
  EXPECT_EQ(t.ui.runs[1].text, "[系统]开始挂机\r\n");
  EXPECT_EQ(t.ui.runs[1].font.color, 0x0080FFu);
  EXPECT_EQ(t.ui.runs[1].font.face, "宋体");
  EXPECT_EQ(t.ui.runs[1].font.size, 9);
  EXPECT_EQ(t.ui.runs[1].font.effects, 0);
}

TEST(LogWriter, EmptyTextLogsNothingWhateverTheTag) {
  TestProgram t;
  // Empty text yields no run for any tag, including the empty tag.
  for (const char* tag : {"[系统]", "[错误]", ""}) LogLine(*t.context().session, tag, "");
  EXPECT_TRUE(t.ui.runs.empty());
}

TEST(LogWriter, DebugFileGetsTagAndTextOnlyWhileOpen) {
  TestProgram t;
  session::GameSession& s = *t.context().session;
  const auto path = t.RunDir() / "守护圣地调试.txt";

  LogLine(s, "[系统]", "之前");
  // The number the file opens under is placed in ProtocolLogFile to turn file copying on, and
  // setting it back to 0 turns it off; lines before and after it stay out of the file.
  const int n = platform::OpenNumberedFile(path);
  ASSERT_GT(n, 0);
  s.events.holy_land.ProtocolLogFile = n;
  LogLine(s, "[战斗]", "开始");
  // In the file this empty line leaves a bare line break with no tag, while the box gets no run
  // for it, so the six runs below are the three non-empty lines at two runs each.
  LogLine(s, "[战斗]", "");
  s.events.holy_land.ProtocolLogFile = 0;
  LogLine(s, "[系统]", "之后");
  platform::CloseNumberedFile(n);

  QFile f(QString::fromStdString(path.string()));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), "[战斗]开始\r\n\r\n");
  EXPECT_EQ(t.ui.runs.size(), 6u);  // the box still got every line
}

}  // namespace
}  // namespace app
