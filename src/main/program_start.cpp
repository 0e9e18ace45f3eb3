#include "main/program_start.h"

#include <QApplication>

#include "app/program_context.h"
#include "engine/event_schedule.h"
#include "handlers/register_handlers.h"
#include "main/startup_notes.h"
#include "platform/services.h"
#include "road/load_hooks.h"
#include "road/relogin.h"
#include "ui/boss_key.h"
#include "ui/chat_room.h"
#include "ui/main_window.h"
#include "ui/qt_ui_services.h"
#include "ui/window_hooks.h"
#include "web/definition_download.h"
#include "web/user_agent.h"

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

  ui::Hooks().open_boss_key_window = ui::OpenBossKeyWindow;
  ui::Hooks().open_chat_room = ui::OpenChatRoom;
  // The window's loop returns with the code once the handler that asked has returned,
  // and the start routine releases everything on its way out.
  ui::Hooks().end_program = [](int code) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!qobject_cast<ui::MainWindow*>(window)) window->close();
    }
    QCoreApplication::exit(code);
  };

  ui::MainWindow window;
  ui_services.SetMainWindow(&window);
  ui::OnMainWindowCreated(window);
  window.show();

  QApplication::exec();
  return 0;
}

int ProgramStart(int argc, char** argv) {
  // A machine without a display still runs the program, offscreen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  PrintOffscreenNotice();
  QApplication application(argc, argv);
  WarnWithoutChineseFont();
  return RunProgram(QCoreApplication::applicationDirPath().toStdString());
}
