/*
 * Maps the game hour and the 守护圣地场次 setting to enter, mail test or skip, giving a skip its log
 * text.
 */
#include "activities/events/holy_land_opening.h"

namespace events {

namespace {

constexpr int kMiddayFrom = 13;
constexpr int kEveningFrom = 17;
constexpr const char* kNotMorning = "这是上午场次，不是所设定的";
constexpr const char* kNotMidday = "这是中午场次，设定是晚上场次";

}  // namespace

HolyLandOpening ChooseHolyLandOpening(int hour, int preference) {
  // Preference 0 or any out-of-range value returns the default, kEnter with no text.
  if (preference < 1 || preference > 3) return {};
  const bool morning = hour < kMiddayFrom;
  const bool evening = hour >= kEveningFrom;
  switch (preference) {
    case 1:
      return {morning ? HolyLandOpening::kEnter : HolyLandOpening::kMailTest, {}};
    case 2:
      if (morning) return {HolyLandOpening::kSkip, kNotMorning};
      // Example: hour 14 enters; hour 18 falls to the mail test.
      return {evening ? HolyLandOpening::kMailTest : HolyLandOpening::kEnter, {}};
    default:
      if (morning) return {HolyLandOpening::kSkip, kNotMorning};
      if (!evening) return {HolyLandOpening::kSkip, kNotMidday};
      // Only an evening hour with preference 3 reaches this line, which enters.
      return {};
  }
}

}  // namespace events
