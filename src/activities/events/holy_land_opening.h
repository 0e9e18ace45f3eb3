#pragma once

#include <string>

namespace events {

// Whether an opening of the holy-land defence is taken, by the game hour (0 to 23)
// and the setting 守护圣地场次: 1 prefers the morning (before 13), 2 midday (13 to
// 16), 3 takes only the evening (after 16); 0, or any other value, every opening.
struct HolyLandOpening {
  enum Kind { kEnter, kMailTest, kSkip } kind = kEnter;
  std::string skip_text;  // the log line of a skip
};

HolyLandOpening ChooseHolyLandOpening(int hour, int preference);

}  // namespace events
