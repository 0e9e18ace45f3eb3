#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
enum class Panel { Player, CountdownLabels, BagLists, VersionStatus, CountdownTick };

// What core code may ask of the windows. The main window implements it; tests
// record the calls.
class UiServices {
 public:
  virtual ~UiServices() = default;
  // Appends a run of plain text (never markup) at the end of the box and scrolls it.
  virtual void AppendRichText(RichTextBox box, std::string_view text, const LogFont& font) = 0;
  virtual void ShowMessageBox(std::string_view title, std::string_view text) = 0;
  // Redraws a panel from the current session; a window without it ignores the call.
  virtual void RefreshPanel(Panel) {}
};

// Drops everything: what core code talks to before a window exists.
class NullUiServices final : public UiServices {
 public:
  void AppendRichText(RichTextBox, std::string_view, const LogFont&) override {}
  void ShowMessageBox(std::string_view, std::string_view) override {}
};

}  // namespace platform
