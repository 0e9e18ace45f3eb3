#include "main/program_start.h"

#include <QApplication>

#include "app/program_context.h"
#include "autoplay/auto_play_loop.h"
#include "autoplay/hourly_resets.h"
#include "browser/engine_flags.h"
#include "engine/event_schedule.h"
#include "handlers/register_handlers.h"
#include "main/qt_translation.h"
#include "main/startup_notes.h"
#include "platform/services.h"
#include "platform/shutdown.h"
#include "road/load_hooks.h"
#include "road/relogin.h"
#include "ui/boss_key.h"
#include "ui/chat_room.h"
#include "ui/game_login_window.h"
#include "ui/main_window.h"
#include "ui/qt_ui_services.h"
#include "ui/update_window.h"
#include "ui/window_hooks.h"
#include "web/definition_download.h"
#include "web/user_agent.h"

void InstallLoopHooks(ui::MainWindow& window) {
  ui::Hooks().auto_play_timer = [&window] { autoplay::OnAutoPlayTimer(window.AutoPlayTimer()); };
  ui::Hooks().five_minute_timer = [&window] {
    autoplay::OnFiveMinuteTimer(window.FiveMinuteTimer());
  };
}

void RemoveLoopHooks() {
  // The timers' routines must not outlive the window they re-arm.
  ui::Hooks().auto_play_timer = nullptr;
  ui::Hooks().five_minute_timer = nullptr;
}

int RunProgram(const std::filesystem::path& run_dir) {
  // Declared in this order so that the window goes first and the records last.
  platform::SystemClock clock;
  ui::QtUiServices ui_services;
  platform::ScopedServices services({&clock, &ui_services});
  app::ScopedProgram program(run_dir);
  // The module initialisers.
  handlers::RegisterCoreHandlers();
  session::InitialLoadHooks().rebuild_activity_schedule = engine::RebuildActivitySchedule;
  // A lost link is logged and, when the user wants it, logged in again.
  session::ScopedConnectionHandling connection_handling;
  session::SetDefaultUserAgent();
  session::InstallDefinitionDownload();

  // Only the running program may ask the system to shut down.
  platform::ScopedSystemCommandRunner system_commands(platform::RunSystemCommand);
  ui::Hooks().open_chat_room = ui::OpenChatRoom;
  // The window's loop returns with the code once the handler that asked has returned,
  // and the start routine releases everything on its way out.
  ui::Hooks().end_program = [](int code) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!qobject_cast<ui::MainWindow*>(window)) window->close();
    }
    QCoreApplication::exit(code);
  };

  // The program ends only by its exit: a side window that closes while the main window is
  // hidden (boss key, tray) must not end the event loop.
  QApplication::setQuitOnLastWindowClosed(false);
  ui::MainWindow window;
  ui_services.SetMainWindow(&window);
  ui::Hooks().open_boss_key_window = [&window] { ui::OpenBossKeyWindow(&window); };
  InstallLoopHooks(window);
  ui::Hooks().show_game_login_window = [&window] { ui::ShowGameLoginWindow(window); };
  ui::Hooks().update_check = [&window] { ui::ShowUpdateWindow(&window); };
  ui::OnMainWindowCreated(window);
  window.show();

  QApplication::exec();
  RemoveLoopHooks();
  ui::Hooks().update_check = nullptr;
  ui::Hooks().open_boss_key_window = nullptr;
  return 0;
}

int ProgramStart(int argc, char** argv) {
  // A machine without a display still runs the program, offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  PrintOffscreenNotice();
  browser::PrepareEngineFlags();
  QApplication application(argc, argv);
  WarnWithoutChineseFont();
  const std::unique_ptr<QTranslator> qt_texts = InstallQtChineseTranslation(QtTranslationsFolder());
  return RunProgram(QCoreApplication::applicationDirPath().toStdString());
}
