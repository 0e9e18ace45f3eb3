/*
 * Advances the session's per-second state: the pending request waits, the server clock, each
 * countdown in the session's timers and events, and the clock texts shown in the window. Window
 * clocks are read back as "HH:MM:SS", turned into seconds, lowered by one and written again, so
 * the window keeps its own count apart from the session's fields.
 */
#include "engine/second_tick.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "link/wait_stack.h"
#include "platform/services.h"

namespace engine {

namespace {

void CountDown(int32_t& counter) {
  // Stops at 0, so an idle countdown never goes negative.
  if (counter > 0) --counter;
}

// The leading decimal integer of a text, as a window's text is read; 0 when none.
long long LeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  long long value = 0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  // One '+' and leading blanks are skipped before parsing; from_chars leaves value at 0 when no
  // digit follows, so "x5" gives 0 and " +42s" gives 42.
  if (first < last && *first == '+') ++first;
  std::from_chars(first, last, value);
  return value;
}

}  // namespace

void OnRunSecondTick(session::GameSession& s) {
  protocol::CountDownWaits(s.connection);
  // A server clock of 0 is left at 0, since only a positive clock is advanced.
  if (s.timers.server_clock > 0) ++s.timers.server_clock;
  CountDown(s.timers.pass_countdown);
  // Unlike the other countdowns, this one wraps: a tick that finds it at 0 restarts it at 1800.
  if (s.timers.physical_countdown > 0) {
    --s.timers.physical_countdown;
  } else {
    s.timers.physical_countdown = 1800;
  }
  for (int32_t* c :
       {&s.timers.sweep_countdown, &s.timers.practice_countdown, &s.timers.escort_countdown,
        &s.timers.rob_countdown, &s.timers.goblin_countdown, &s.timers.arena_countdown,
        &s.timers.bounty_countdown, &s.timers.racing_reward_countdown,
        &s.timers.black_market_countdown}) {
    CountDown(*c);
  }
  auto& e = s.events;
  for (int32_t* c :
       {&e.holy_land.window, &e.holy_land.revival_cd, &e.twin_dragons.window, &e.peak_duel.window,
        &e.sword_tournament.window, &e.multi_mission.window, &e.camp.window, &e.camp.cd_time,
        &e.ice_fire.window, &e.ice_fire.revival_cd, &e.cross_contest.window, &e.panning.window}) {
    CountDown(*c);
  }
  for (int32_t& cooldown : s.timers.strengthen_cooldowns) {
    if (cooldown >= 1) --cooldown;
  }
  for (const char* label : kCountdownLabels) CountDownLabel(label);
  CountDownListColumn(kStrengthenList, 1);
}

void CountDownLabel(std::string_view label) {
  platform::UiServices& ui = platform::Ui();
  const std::string text = ui.LabelText(label);
  // Empty and zero clocks are left alone, so a finished clock is not rewritten.
  if (text.empty() || text == "00:00:00") return;
  ui.SetLabelText(label, DecrementClockText(text));
}

void CountDownListColumn(std::string_view list, int column) {
  platform::UiServices& ui = platform::Ui();
  const int rows = ui.ListRowCount(list);
  for (int row = 0; row < rows; ++row) {
    const std::string cell = ui.ListCellText(list, row, column);
    if (cell.empty() || cell == "00:00:00") continue;
    ui.SetListCellText(list, row, column, DecrementClockText(cell));
  }
}

std::string ConvertClockText(long long seconds) {
  if (seconds < 0) seconds = 0;
  const long long h = seconds / 3600;
  // Worked example: 3725 seconds gives h=1, m=2, sec=5, that is "01:02:05"; 360000 gives
  // "100:00:00", since %02lld only sets a minimum width.
  const long long m = (seconds - h * 3600) / 60;
  const long long sec = seconds - h * 3600 - m * 60;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", h, m, sec);
  return buffer;
}

std::string ConvertClockText(std::string_view seconds) {
  return ConvertClockText(LeadingInteger(seconds));
}

std::string DecrementClockText(std::string_view clock_text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t colon = clock_text.find(':', start);
    // When no colon is left, colon - start wraps around and substr takes the rest of the text, so
    // the last part needs no special case.
    parts.push_back(clock_text.substr(start, colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts.size() < 3) return ConvertClockText(0LL);
  // Only the first three parts count; "00:01:00" gives 59 seconds, "00:01:00". The -1 of a zero
  // clock is clamped to 0 by ConvertClockText.
  return ConvertClockText(LeadingInteger(parts[0]) * 3600 + LeadingInteger(parts[1]) * 60 +
                          LeadingInteger(parts[2]) - 1);
}

}  // namespace engine
