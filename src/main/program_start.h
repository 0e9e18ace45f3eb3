#pragma once

#include <filesystem>

// The process's start: builds the program-wide records, opens the main window and
// runs the event loop; the records are released once, after the loop ends.
int ProgramStart(int argc, char** argv);

// Everything of the start after the application object exists; returns 0 when
// the event loop ends.
int RunProgram(const std::filesystem::path& run_dir);
