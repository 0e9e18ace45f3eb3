#pragma once

#include <QStringList>
#include <cstdint>
#include <string>

// The families that can draw Simplified Chinese, the program's every caption and log line.
QStringList ChineseFontFamilies();

// The line that tells a user without a display what runs, that no window shows and how to stop it.
std::string OffscreenNotice(int64_t pid);

// Before the application object exists, so that it comes before Qt's own warnings: the
// offscreen notice on standard error when QT_QPA_PLATFORM asks for the offscreen platform.
void PrintOffscreenNotice();

// After the application object exists: a line on standard error when no font draws Chinese.
void WarnWithoutChineseFont();
