#pragma once

#include <functional>

namespace ui {

// Entry points of the main window whose routines and windows belong to layers
// or windows built elsewhere; the start routine fills them. An empty slot is
// skipped, so a command whose window does not exist yet does nothing.
struct WindowHooks {
  std::function<void()> show_game_login_window;  // toolbar "登录游戏"
  std::function<void()> open_boss_key_window;    // toolbar "老板键", after its state tests
  std::function<void()> open_chat_room;          // 聊天室按钮
  std::function<void()> auto_play_timer;         // 挂机时钟, and at once on "开始挂机"
  std::function<void()> five_minute_timer;       // 五分时钟
  std::function<void()> update_check;            // the modal update window of the start-up
  std::function<void(int)> end_program;          // ends the process at once with that exit code
};

WindowHooks& Hooks();

}  // namespace ui
