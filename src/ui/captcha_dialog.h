#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class CaptchaDialog;
}

namespace ui {

// The captcha window 请输入验证码: the picture (a press asks for a new one), the edit box
// and 确定. It holds no logic of its own: it runs the actions the login gave it.
class CaptchaDialog final : public QDialog {
 public:
  CaptchaDialog();
  ~CaptchaDialog() override;

  void SetActions(std::function<void()> picture_pressed,
                  std::function<void(const std::string&)> confirmed);
  // JPEG bytes; empty or undecodable bytes leave the picture box empty.
  void SetPicture(const std::vector<uint8_t>& jpeg);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Confirm();

  std::unique_ptr<Ui::CaptchaDialog> form_;
  std::function<void()> picture_pressed_;
  std::function<void(const std::string&)> confirmed_;
};

}  // namespace ui
