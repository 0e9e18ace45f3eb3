#pragma once

#include <filesystem>

namespace ui {
class MainWindow;
}

// The process's start: builds the program-wide records, opens the main window and
// runs the event loop; the records are released once, after the loop ends.
int ProgramStart(int argc, char** argv);

// Everything of the start after the application object exists; returns 0 when
// the event loop ends.
int RunProgram(const std::filesystem::path& run_dir);

// Puts the auto-play loop behind the window's 挂机时钟 (and the toolbar's start) and
// the resets behind its 五分时钟; the removal leaves both timers doing nothing.
void InstallLoopHooks(ui::MainWindow& window);
void RemoveLoopHooks();
