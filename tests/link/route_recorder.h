#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "link/router.h"
#include "platform/ui_services.h"
#include "protocol/json_value.h"
#include "support/recording_ui.h"

namespace testing_support {

// Installs a module's switch that records "Action:<answer JSON>" of every
// message it gets, and removes it again.
struct RouteRecorder {
  std::string module;
  std::vector<std::string> seen;
  std::vector<int> links;

  // `also` runs after each record, inside the switch (a handler that sends, say).
  explicit RouteRecorder(std::string m, std::function<void(const std::string&)> also = nullptr)
      : module(std::move(m)) {
    protocol::RegisterResponseHandler(module,
                                      [this, also](session::GameSession&, const std::string& action,
                                                   const protocol::JsonValue& answer, int link) {
                                        seen.push_back(action + ":" + protocol::JsonToText(answer));
                                        links.push_back(link);
                                        if (also) also(action);
                                      });
  }
  ~RouteRecorder() { protocol::UnregisterResponseHandler(module); }
  RouteRecorder(const RouteRecorder&) = delete;
  RouteRecorder& operator=(const RouteRecorder&) = delete;
};

// The panels asked for, without the tick's own countdown redraws.
inline std::vector<platform::Panel> PanelsAskedFor(const std::vector<platform::Panel>& all) {
  std::vector<platform::Panel> panels;
  std::copy_if(all.begin(), all.end(), std::back_inserter(panels),
               [](platform::Panel p) { return p != platform::Panel::CountdownTick; });
  return panels;
}

// The log box's lines as tag + text, without their time stamps.
inline std::vector<std::string> LogLines(const RecordingUiServices& ui) {
  std::vector<std::string> lines;
  for (const auto& run : ui.runs) {
    if (run.box != platform::RichTextBox::Log) continue;
    if (run.text.size() >= 2 && run.text.compare(run.text.size() - 2, 2, "=>") == 0) continue;
    std::string line = run.text;
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
      line.resize(line.size() - 2);
    lines.push_back(line);
  }
  return lines;
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testing_support
