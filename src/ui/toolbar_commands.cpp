#include "ui/toolbar_commands.h"

#include <memory>
#include <string>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "platform/services.h"
#include "road/account_settings.h"
#include "road/refresh_info.h"
#include "road/relogin.h"
#include "ui/road_controls.h"
#include "ui/settings_binding.h"
#include "ui/window_hooks.h"

namespace ui {

namespace {

// The refusals of the commands that depend on the session state, by state
// 0, 1 and 4; an empty text lets the command run.
struct Refusals {
  const char* state0;
  const char* state1;
  const char* state4;
};

constexpr Refusals kStartRefusals = {"还未登录游戏呢！", "正在登录游戏，请稍后！", "游戏掉线了！"};
constexpr Refusals kInGameRefusals = {"还未登录游戏呢！", "还未登录完成游戏，请稍后！",
                                      "游戏掉线了！"};
constexpr Refusals kBossKeyRefusals = {"还未登录游戏呢！", "正在登录游戏，请稍后！", ""};

std::string RefusalFor(const Refusals& refusals, int state) {
  switch (state) {
    case 0:
      return refusals.state0;
    case 1:
      return refusals.state1;
    case 4:
      return refusals.state4;
    default:
      return {};
  }
}

// Shows the refusal box when the state does not allow the command; true when refused.
bool Refused(const Refusals& refusals, int state) {
  const std::string refusal = RefusalFor(refusals, state);
  if (refusal.empty()) return false;
  platform::Ui().ShowMessageBox("提示", refusal, platform::MessageIcon::Warning);
  return true;
}

void RunHook(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

void OnStartStopCommand(QAction& button) {
  std::shared_ptr<session::GameSession> session = app::Program().session;
  if (!session) return;
  if (button.text() == QStringLiteral("开始挂机")) {
    if (Refused(kStartRefusals, session->state)) return;
    SetStartStopCaption(button, QStringLiteral("停止挂机"));
    app::LogLine(*session, "[帐号]", "开始挂机");
    session->state = 3;
    session->timers.pass_countdown = 0;
    session->run_state.daily_helper_done = 0;
    // The first pass runs inside this click.
    RunHook(Hooks().auto_play_timer);
    return;
  }
  SetStartStopCaption(button, QStringLiteral("开始挂机"));
  app::LogLine(*session, "[帐号]", "结束挂机");
  if (session->state == 3) session->state = 2;
}

void OnToolbarCommand(QWidget& window, QAction& item) {
  if (!app::HasProgram()) return;
  // Held for the whole command: a refresh waits, and a new login may replace the session.
  std::shared_ptr<session::GameSession> session = app::Program().session;
  if (!session) return;
  const QString caption = item.text();
  if (caption == QStringLiteral("登录游戏")) {
    RunHook(Hooks().show_game_login_window);
  } else if (caption == QStringLiteral("重新登录")) {
    if (session->state != 4) {
      platform::Ui().ShowMessageBox("提示", "游戏掉线了才能重新登录！",
                                    platform::MessageIcon::Warning);
      return;
    }
    session::OnReloginCommand();
  } else if (caption == QStringLiteral("开始挂机") || caption == QStringLiteral("停止挂机")) {
    OnStartStopCommand(item);
  } else if (caption == QStringLiteral("刷新信息")) {
    if (Refused(kInGameRefusals, session->state)) return;
    session::RefreshCharacterInfo(*session);
  } else if (caption == QStringLiteral("保存设置")) {
    if (Refused(kInGameRefusals, session->state)) return;
    ReadSettingsFromControls(window, session->settings);
    // A save that did not reach the disk is not reported as done.
    if (!session::SaveAccountSettings(*session)) {
      app::LogLine(*session, "[错误]", "保存设置失败,设置文件无法写入");
      platform::Ui().ShowMessageBox("提示", "保存脚本设置失败！", platform::MessageIcon::Error);
      return;
    }
    platform::Ui().ShowMessageBox("提示", "保存脚本设置完成！");
  } else if (caption == QStringLiteral("老板键")) {
    if (Refused(kBossKeyRefusals, session->state)) return;
    RunHook(Hooks().open_boss_key_window);
  } else if (caption == QStringLiteral("关于我们")) {
    platform::Ui().ShowMessageBox(
        "关于我们",
        "Pellamy-Vintari 是一款网页游戏辅助工具：它替玩家登录帐号、按设置自动完成日常活动，"
        "并显示人物、伙伴和背包的信息。");
  }
}

}  // namespace ui
