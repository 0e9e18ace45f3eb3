#pragma once

#include <string>
#include <vector>

#include "platform/ui_services.h"

namespace testing_support {

// Records what core code asks of the windows.
class RecordingUiServices final : public platform::UiServices {
 public:
  struct Run {
    platform::RichTextBox box;
    std::string text;
    platform::LogFont font;
  };
  struct MessageBox {
    std::string title;
    std::string text;
  };

  void AppendRichText(platform::RichTextBox box, std::string_view text,
                      const platform::LogFont& font) override {
    runs.push_back({box, std::string(text), font});
  }
  void ShowMessageBox(std::string_view title, std::string_view text) override {
    boxes.push_back({std::string(title), std::string(text)});
  }

  void RefreshPanel(platform::Panel panel) override { refreshes.push_back(panel); }

  // The log box's text, runs joined.
  std::string LogText() const {
    std::string all;
    for (const auto& r : runs) {
      if (r.box == platform::RichTextBox::Log) all += r.text;
    }
    return all;
  }

  std::vector<Run> runs;
  std::vector<MessageBox> boxes;
  std::vector<platform::Panel> refreshes;
};

}  // namespace testing_support
