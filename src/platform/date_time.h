#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace platform {

// A civil date and time without a time zone, to the second.
struct DateTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;

  auto operator<=>(const DateTime&) const = default;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int year, int month, int day);
DateTime CivilFromDays(int64_t days);

// Seconds since 1970-01-01 00:00:00 of the civil time taken as is (no zone), and back.
int64_t SecondsSinceEpoch(const DateTime& t);
DateTime FromSecondsSinceEpoch(int64_t seconds);

// The GUI toolkit's date value: days since 1899-12-30 as a double, the time as its fraction.
double ToOleDate(const DateTime& t);
DateTime FromOleDate(double ole);

// 1 Monday ... 7 Sunday.
int WeekdayMondayFirst(const DateTime& t);

// "Sun, 06 Nov 1994 08:49:37 GMT": the RFC 1123 form (the time taken as given).
std::string FormatRfc1123(const DateTime& t);

}  // namespace platform
