#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The rich-text boxes that core code appends to.
enum class RichTextBox { Log, Chat };

// The character format of one appended run. `color` is a COLORREF (0x00BBGGRR);
// kAutoColor means the box's own text colour.
struct LogFont {
  static constexpr uint32_t kAutoColor = 0xFF000000u;
  std::string face = "宋体";
  int size = 9;
  int offset = 0;
  int effects = 0;  // bold 1, italic 2, underline 4, strike-out 8, protected 16
  uint32_t color = 0;
};

// 0x00BBGGRR to 0xRRGGBB.
constexpr uint32_t ColorRefToRgb(uint32_t colorref) {
  return ((colorref & 0xFFu) << 16) | (colorref & 0xFF00u) | ((colorref >> 16) & 0xFFu);
}

// Main-window panels that core code asks to redraw from the current session.
enum class Panel {
  Player,
  CountdownLabels,
  BagLists,
  VersionStatus,
  CountdownTick,
  FormationPickers,     // the formation, support and assist partner pickers
  PartnerLists,         // the partner list and the partner pickers
  StrengthenEquipList,  // 设置_强化列表框
  StrengthenList,       // 强化时间_列表框
  HeroEquipList,        // 英雄装备_列表框
  SettingsControls,     // every setting control, from the settings record
  GuildStudyList,       // 设置_武学列表框
  TeamCooperateList,    // 设置_配合列表框
  FriendPickers,        // 设置_好友送花列表框 and 设置_斩妖好友列表框
};

// One item of a combo box: its text and its integer item value (64-bit, so that a
// player id fits whole).
struct ComboItem {
  std::string text;
  int64_t value = 0;
  bool operator==(const ComboItem&) const = default;
};

// The icon of a message box. Warning is the exclamation mark; Question asks, it does not
// add Yes/No buttons by itself.
enum class MessageIcon { Information, Warning, Error, Question };

// What core code may ask of the windows. The main window implements it; tests
// record the calls.
class UiServices {
 public:
  virtual ~UiServices() = default;
  // Appends a run of plain text (never markup) at the end of the box and scrolls it.
  virtual void AppendRichText(RichTextBox box, std::string_view text, const LogFont& font) = 0;
  // A modal box with an OK button; returns when the user has closed it.
  virtual void ShowMessageBox(std::string_view title, std::string_view text,
                              MessageIcon icon = MessageIcon::Information) = 0;
  // Redraws a panel from the current session; a window without it ignores the call.
  virtual void RefreshPanel(Panel) {}

  // Clears the combo box of that objectName and fills it; selects item `select`
  // when it is 0 or more. A window without the box ignores the call.
  virtual void FillComboBox(std::string_view /*name*/, const std::vector<ComboItem>& /*items*/,
                            int /*select*/) {}
  // The caption of the toolbar's start/stop button ("开始挂机" or "停止挂机");
  // empty when there is no toolbar, which reads as the loop switched off.
  virtual std::string StartStopCaption() const { return {}; }
  // Enables or disables the toolbar's "重新登录" button.
  virtual void SetReloginEnabled(bool /*enabled*/) {}
  // The caption of the label 日志标签 (which account is loaded).
  virtual void SetLogLabel(std::string_view /*text*/) {}
  // The game-login window: hidden while a game entry runs, closed after a
  // successful one. Nothing happens while that window does not exist.
  virtual void HideGameLoginWindow() {}
  virtual void CloseGameLoginWindow() {}
  // The portal login's hand-over: shows the game-login window (creating it) on its 网页登录
  // tab, and its first browser opens the address. False when no browser can show it.
  virtual bool OpenInLoginBrowser(std::string_view /*address*/) { return false; }

  // Labels and list views of the main window, by objectName. A window without the
  // control reads an empty text and no rows, and ignores the writes.
  virtual std::string LabelText(std::string_view /*name*/) const { return {}; }
  virtual void SetLabelText(std::string_view /*name*/, std::string_view /*text*/) {}
  virtual int ListRowCount(std::string_view /*name*/) const { return 0; }
  virtual std::string ListCellText(std::string_view /*name*/, int /*row*/, int /*column*/) const {
    return {};
  }
  virtual void SetListCellText(std::string_view /*name*/, int /*row*/, int /*column*/,
                               std::string_view /*text*/) {}
  virtual void ClearList(std::string_view /*name*/) {}
  virtual void AppendListRow(std::string_view /*name*/, const std::vector<std::string>& /*cells*/) {
  }

  // The captcha window 请输入验证码: opens it (not modal, without an owner), or keeps the
  // one still open and gives it these actions; false when it cannot be opened. A left-button
  // press on its picture runs `picture_pressed`; 确定 or Enter runs `confirmed` with the edit
  // box's whole text and closes the window.
  virtual bool OpenCaptchaWindow(std::function<void()> /*picture_pressed*/,
                                 std::function<void(const std::string&)> /*confirmed*/) {
    return false;
  }
  // Shows a JPEG picture in the captcha window; empty bytes show nothing. Ignored while the
  // window is closed.
  virtual void SetCaptchaPicture(const std::vector<uint8_t>& /*jpeg*/) {}
  virtual bool CaptchaWindowOpen() const { return false; }
  // The chat-room window: whether it exists now, and one more item of its combo box
  // 聊天类别框 (nothing happens while the window does not exist).
  virtual bool ChatRoomExists() const { return false; }
  virtual void AddChatCategoryItem(std::string_view /*text*/, int64_t /*value*/) {}
  // A modal question with OK and Cancel; true only for OK.
  virtual bool AskOkCancel(std::string_view /*title*/, std::string_view /*text*/,
                           MessageIcon /*icon*/ = MessageIcon::Question) {
    return false;
  }
  // The system-wide boss hot key of the main window: a Windows virtual-key code without
  // modifiers in, the registration's id out (0: failed). Unregistering an id not held fails.
  virtual int RegisterHotKey(int /*virtual_key*/) { return 0; }
  virtual bool UnregisterHotKey(int /*id*/) { return false; }
  // The notification-area icon: at most one; false when the desktop has no such area.
  virtual bool ShowTrayIcon(std::string_view /*tip*/) { return false; }
  virtual void RemoveTrayIcon() {}
};

// Drops everything: what core code talks to before a window exists.
class NullUiServices final : public UiServices {
 public:
  void AppendRichText(RichTextBox, std::string_view, const LogFont&) override {}
  void ShowMessageBox(std::string_view, std::string_view, MessageIcon) override {}
};

}  // namespace platform
