#pragma once

#include <QComboBox>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "platform/services.h"
#include "session/game_session.h"
#include "support/test_program.h"
#include "ui/main_window.h"
#include "ui/qt_ui_services.h"
#include "ui/road_controls.h"

namespace ui {

// The real window services, with message boxes recorded instead of shown.
struct WindowUi final : QtUiServices {
  void ShowMessageBox(std::string_view title, std::string_view text,
                      platform::MessageIcon = platform::MessageIcon::Information) override {
    boxes.emplace_back(std::string(title) + "|" + std::string(text));
  }
  std::vector<std::string> boxes;
};

// A program with the real main window on a virtual clock.
struct WindowProgram {
  WindowProgram() { qt_ui.SetMainWindow(&window); }

  session::GameSession& Session() { return *program.context().session; }
  template <class T>
  T* Find(const char* name) const {
    return window.findChild<T*>(QString::fromUtf8(name));
  }
  // The account's settings file, set as the record's path.
  std::filesystem::path UseSettingsFile(const char* name = "JB_S12_10086.ini") {
    std::filesystem::create_directories(program.RunDir() / "Setting");
    const std::filesystem::path path = program.RunDir() / "Setting" / name;
    Session().settings.settings_path = path.string();
    return path;
  }
  // Triggers the toolbar button of that caption; false when none has it.
  bool Click(const char* caption) {
    for (int i = 0; i < 14; ++i) {
      QAction* item = TopToolbarItem(window, i);
      if (item && item->text() == QString::fromUtf8(caption)) {
        item->setEnabled(true);
        item->trigger();
        return true;
      }
    }
    return false;
  }

  testing_support::TestProgram program;
  WindowUi qt_ui;
  platform::ScopedServices services{{&program.clock, &qt_ui}};
  MainWindow window;
};

inline void FillCombo(QComboBox* box, const std::vector<std::pair<const char*, qlonglong>>& items) {
  box->clear();
  for (const auto& [text, value] : items) box->addItem(QString::fromUtf8(text), value);
}

}  // namespace ui
