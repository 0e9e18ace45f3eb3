#pragma once

#include <cstdint>
#include <functional>
#include <map>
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
    platform::MessageIcon icon = platform::MessageIcon::Information;
  };

  void AppendRichText(platform::RichTextBox box, std::string_view text,
                      const platform::LogFont& font) override {
    runs.push_back({box, std::string(text), font});
  }
  void ShowMessageBox(std::string_view title, std::string_view text,
                      platform::MessageIcon icon = platform::MessageIcon::Information) override {
    boxes.push_back({std::string(title), std::string(text), icon});
  }

  void RefreshPanel(platform::Panel panel) override {
    refreshes.push_back(panel);
    // A copy, so that the hook may replace itself.
    const std::function<void(platform::Panel)> hook = on_refresh;
    if (hook) hook(panel);
  }

  struct ComboFill {
    std::vector<platform::ComboItem> items;
    int select = -1;
  };
  void FillComboBox(std::string_view name, const std::vector<platform::ComboItem>& items,
                    int select) override {
    combos[std::string(name)] = {items, select};
  }
  std::string StartStopCaption() const override { return start_stop_caption; }
  void SetReloginEnabled(bool enabled) override { relogin_enabled.push_back(enabled); }
  void SetLogLabel(std::string_view text) override { log_label = std::string(text); }
  void HideGameLoginWindow() override { login_window_calls.push_back("hide"); }
  void CloseGameLoginWindow() override { login_window_calls.push_back("close"); }
  bool OpenInLoginBrowser(std::string_view address) override {
    browser_addresses.emplace_back(address);
    return browser_available;
  }

  std::string LabelText(std::string_view name) const override {
    auto it = labels.find(std::string(name));
    return it == labels.end() ? std::string() : it->second;
  }
  void SetLabelText(std::string_view name, std::string_view text) override {
    labels[std::string(name)] = std::string(text);
    label_history[std::string(name)].emplace_back(text);
  }
  int ListRowCount(std::string_view name) const override {
    auto it = lists.find(std::string(name));
    return it == lists.end() ? 0 : static_cast<int>(it->second.size());
  }
  std::string ListCellText(std::string_view name, int row, int column) const override {
    auto it = lists.find(std::string(name));
    if (it == lists.end() || row < 0 || row >= static_cast<int>(it->second.size())) return {};
    const auto& cells = it->second[static_cast<size_t>(row)];
    return column >= 0 && column < static_cast<int>(cells.size())
               ? cells[static_cast<size_t>(column)]
               : std::string();
  }
  void SetListCellText(std::string_view name, int row, int column, std::string_view text) override {
    auto it = lists.find(std::string(name));
    if (it == lists.end() || row < 0 || row >= static_cast<int>(it->second.size()) || column < 0) {
      return;
    }
    auto& cells = it->second[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= cells.size()) cells.resize(static_cast<size_t>(column) + 1);
    cells[static_cast<size_t>(column)] = std::string(text);
  }
  void ClearList(std::string_view name) override { lists[std::string(name)].clear(); }
  void AppendListRow(std::string_view name, const std::vector<std::string>& cells) override {
    lists[std::string(name)].push_back(cells);
  }

  bool OpenCaptchaWindow(std::function<void()> picture_pressed,
                         std::function<void(const std::string&)> confirmed) override {
    ++captcha_opens;
    if (!captcha_can_open) return false;
    captcha_open = true;
    captcha_pressed = std::move(picture_pressed);
    captcha_confirmed = std::move(confirmed);
    return true;
  }
  void SetCaptchaPicture(const std::vector<uint8_t>& jpeg) override {
    if (!captcha_open) return;
    captcha_pictures.push_back(jpeg);
    // A copy, so that the hook may replace itself.
    const std::function<void(RecordingUiServices&)> hook = on_captcha_picture;
    if (hook) hook(*this);
  }
  bool CaptchaWindowOpen() const override { return captcha_open; }
  // What the user does in the captcha window: 确定 with that text, or closing it.
  void ConfirmCaptcha(const std::string& code) {
    if (!captcha_open) return;
    captcha_open = false;
    if (captcha_confirmed) captcha_confirmed(code);
  }
  void CloseCaptcha() { captcha_open = false; }
  bool ChatRoomExists() const override { return chat_room_exists; }
  void AddChatCategoryItem(std::string_view text, int64_t value) override {
    if (chat_room_exists) chat_category_items.push_back({std::string(text), value});
  }
  bool AskOkCancel(std::string_view title, std::string_view text,
                   platform::MessageIcon icon = platform::MessageIcon::Question) override {
    questions.push_back({std::string(title), std::string(text), icon});
    return ok_answer;
  }
  // Ids count from `next_hot_key_id`; 0 there makes every registration fail.
  int RegisterHotKey(int virtual_key) override {
    hot_key_calls.push_back("register " + std::to_string(virtual_key));
    if (next_hot_key_id == 0) return 0;
    held_hot_keys[next_hot_key_id] = virtual_key;
    return next_hot_key_id++;
  }
  bool UnregisterHotKey(int id) override {
    hot_key_calls.push_back("unregister " + std::to_string(id));
    if (!unregister_works || held_hot_keys.erase(id) == 0) return false;
    return true;
  }
  bool ShowTrayIcon(std::string_view tip) override {
    if (!tray_available) return false;
    tray_tip = std::string(tip);
    tray_shown = true;
    return true;
  }
  void RemoveTrayIcon() override { tray_shown = false; }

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
  // Runs after each refresh is recorded, e.g. to fill labels as the window would.
  std::function<void(platform::Panel)> on_refresh;
  // The last fill of each combo box, by objectName.
  std::map<std::string, ComboFill> combos;
  std::string start_stop_caption = "开始挂机";
  // Every change of the "重新登录" button, in order.
  std::vector<bool> relogin_enabled;
  std::string log_label;
  std::vector<std::string> login_window_calls;
  // Addresses handed to the game-login window's first browser, and whether it shows them.
  std::vector<std::string> browser_addresses;
  bool browser_available = true;
  // Label texts and list-view rows (cells by column), by objectName.
  std::map<std::string, std::string> labels;
  std::map<std::string, std::vector<std::vector<std::string>>> lists;
  // Every text each label was given, in order.
  std::map<std::string, std::vector<std::string>> label_history;
  // The captcha window: whether it opens, how often it was asked to, whether it is open,
  // its actions, and every picture shown in it. `on_captcha_picture` runs after each
  // picture, e.g. to type a code.
  bool captcha_can_open = true;
  int captcha_opens = 0;
  bool captcha_open = false;
  std::function<void()> captcha_pressed;
  std::function<void(const std::string&)> captcha_confirmed;
  std::vector<std::vector<uint8_t>> captcha_pictures;
  std::function<void(RecordingUiServices&)> on_captcha_picture;
  // The chat-room window: whether it is open, and the items added to 聊天类别框.
  bool chat_room_exists = false;
  std::vector<platform::ComboItem> chat_category_items;
  // OK/Cancel questions asked, and the answer every one gets.
  std::vector<MessageBox> questions;
  bool ok_answer = false;
  // Hot keys: every call in order, the ids held with their key codes.
  std::vector<std::string> hot_key_calls;
  std::map<int, int> held_hot_keys;
  int next_hot_key_id = 1;
  bool unregister_works = true;
  // The notification-area icon.
  bool tray_available = true;
  bool tray_shown = false;
  std::string tray_tip;
};

}  // namespace testing_support
