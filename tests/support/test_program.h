#pragma once

#include <QTemporaryDir>
#include <filesystem>

#include "app/program_context.h"
#include "platform/services.h"
#include "support/recording_ui.h"

namespace testing_support {

// A whole program for one test: its own run directory, a virtual clock, a
// recording UI and fresh program-wide records, all torn down with the fixture.
struct TestProgram {
  TestProgram()
      : services({&clock, &ui}), program(std::filesystem::path(run_dir.path().toStdString())) {}

  std::filesystem::path RunDir() const { return run_dir.path().toStdString(); }
  app::ProgramContext& context() { return program.context(); }

  QTemporaryDir run_dir;
  platform::VirtualClock clock;
  RecordingUiServices ui;
  platform::ScopedServices services;
  app::ScopedProgram program;
};

}  // namespace testing_support
