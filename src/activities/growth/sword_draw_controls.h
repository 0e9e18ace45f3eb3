#pragma once

#include <string>
#include <string_view>

namespace growth {

// The controls of the group 一键铜币拔剑 as the drawing run reads them; the main window
// implements it over its widgets. Each read takes the control's state at that moment.
class SwordDrawControls {
 public:
  virtual ~SwordDrawControls() = default;
  // 拔剑_开始按钮's caption: "开始拔剑" while idle, "停止拔剑" while a run may go on.
  virtual std::string Caption() const = 0;
  virtual void SetCaption(std::string_view caption) = 0;
  // 拔剑_费用框's text and its input focus.
  virtual std::string BudgetText() const = 0;
  virtual void FocusBudget() = 0;
  // 拔剑_品质框's selected index, -1 when none.
  virtual int KeepQuality() const = 0;
  // 拔剑_不升金色框.
  virtual bool KeepGoldOut() const = 0;
  // 拔剑_方式框's selected index, -1 when none.
  virtual int DrawMode() const = 0;
};

inline constexpr const char* kStartDrawCaption = "开始拔剑";
inline constexpr const char* kStopDrawCaption = "停止拔剑";

}  // namespace growth
