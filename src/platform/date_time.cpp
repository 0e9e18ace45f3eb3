/*
 * Converts zone-free civil dates to and from day and second counts since 1970-01-01. It also
 * converts to and from the toolkit's OLE date doubles, counted from 1899-12-30. Weekday and RFC
 * 1123 formatting use the same day count.
 */
#include "platform/date_time.h"

#include <cmath>
#include <cstdio>

namespace platform {

// Howard Hinnant's civil-day algorithms: exact over the whole int range.
int64_t DaysFromCivil(int year, int month, int day) {
  // January and February count as months of the previous year, so the leap day falls at the end of
  // a March-based year.
  const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
  // Floor division into 400-year eras of 146097 days; y = -1 gives era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (static_cast<int64_t>(month) + 9) % 12;
  // 153 days per five months, rounded; e.g. April (mp 1) gives (153 + 2) / 5 = 31 days before its
  // first day.
  const int64_t doy = (153 * mp + 2) / 5 + static_cast<int64_t>(day) - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DateTime CivilFromDays(int64_t days) {
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  DateTime t;
  t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
  t.hour = t.minute = t.second = 0;
  return t;
}

int64_t SecondsSinceEpoch(const DateTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime FromSecondsSinceEpoch(int64_t seconds) {
  // Division truncates toward zero, so a negative remainder is moved into the previous day: -1
  // gives day -1 at 23:59:59.
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  DateTime t = CivilFromDays(days);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

namespace {
constexpr int64_t kOleEpochDays = -25569;  // 1899-12-30 counted from 1970-01-01
}

double ToOleDate(const DateTime& t) {
  const double days = static_cast<double>(DaysFromCivil(t.year, t.month, t.day) - kOleEpochDays);
  const double fraction = (t.hour * 3600 + t.minute * 60 + t.second) / 86400.0;
  // Before the epoch the toolkit keeps the time as a positive fraction of a negative day.
  return days >= 0 ? days + fraction : days - fraction;
}

DateTime FromOleDate(double ole) {
  if (!std::isfinite(ole)) return DateTime{};
  const double whole = std::trunc(ole);
  // The fraction is taken as positive whatever the sign, matching ToOleDate: -1.25 gives day -1 at
  // 06:00.
  const double fraction = std::fabs(ole - whole);
  int64_t seconds = std::llround(fraction * 86400.0);
  int64_t days = static_cast<int64_t>(whole) + kOleEpochDays;
  // Rounding can reach a full day, as with 0.9999999, which is then carried into the next day away
  // from zero.
  if (seconds >= 86400) {
    seconds -= 86400;
    days += ole >= 0 ? 1 : -1;
  }
  DateTime t = CivilFromDays(days);
  t.hour = static_cast<int>(seconds / 3600);
  t.minute = static_cast<int>(seconds / 60 % 60);
  t.second = static_cast<int>(seconds % 60);
  return t;
}

int WeekdayMondayFirst(const DateTime& t) {
  const int64_t days = DaysFromCivil(t.year, t.month, t.day);  // 1970-01-01 was a Thursday
  // Adding 7 keeps the remainder non-negative, and adding 3 maps Thursday to 3; e.g. day 4
  // (1970-01-05) gives 0, Monday.
  const int64_t w = ((days % 7) + 7 + 3) % 7;                  // 0 = Monday
  return static_cast<int>(w) + 1;
}

std::string FormatRfc1123(const DateTime& t) {
  static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int month = (t.month >= 1 && t.month <= 12) ? t.month : 1;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                kDays[WeekdayMondayFirst(t) - 1], t.day, kMonths[month - 1], t.year, t.hour,
                t.minute, t.second);
  return buffer;
}

}  // namespace platform
