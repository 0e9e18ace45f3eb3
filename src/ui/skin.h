#pragma once

#include <QPushButton>
#include <string>

namespace ui {

// The skin is a style sheet of the program's own, laid over the whole
// application while it is attached.
void AttachSkin();
void DetachSkin();
bool IsSkinAttached();

// 皮肤按钮: "卸载皮肤" takes the skin off, anything else puts it on; the
// SoftSet.ini [skin] off value is written first ("1" off, "0" on), then the
// skin changes and the caption follows.
void OnSkinButtonClicked(QPushButton& button, const std::string& softset_path);

// The start-up's choice: the skin unless SoftSet.ini [skin] off reads "1".
void ApplySkinSetting(QPushButton& button, const std::string& softset_path);

}  // namespace ui
