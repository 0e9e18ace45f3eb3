#include "ui/toolbar_commands.h"

#include <memory>

#include "app/log_writer.h"
#include "app/program_context.h"
#include "platform/services.h"

namespace ui {

namespace {

// The refusal of "开始挂机" in a state that has none to run in; empty when it may run.
const char* StartRefusal(int state) {
  switch (state) {
    case 0:
      return "还未登录游戏呢！";
    case 1:
      return "正在登录游戏，请稍后！";
    case 4:
      return "游戏掉线了！";
    default:
      return "";
  }
}

}  // namespace

void OnStartStopCommand(QAction& button) {
  std::shared_ptr<session::GameSession> session = app::Program().session;
  if (!session) return;
  if (button.text() == QStringLiteral("开始挂机")) {
    const std::string refusal = StartRefusal(session->state);
    if (!refusal.empty()) {
      platform::Ui().ShowMessageBox("提示", refusal, platform::MessageIcon::Warning);
      return;
    }
    button.setText(QStringLiteral("停止挂机"));
    app::LogLine(*session, "[帐号]", "开始挂机");
    session->state = 3;
    session->timers.pass_countdown = 0;
    session->run_state.daily_helper_done = 0;
    return;
  }
  button.setText(QStringLiteral("开始挂机"));
  app::LogLine(*session, "[帐号]", "结束挂机");
  if (session->state == 3) session->state = 2;
}

}  // namespace ui
