#include "ui/captcha_dialog.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <optional>

#include "login/image_convert.h"
#include "ui_captcha_dialog.h"

namespace ui {

CaptchaDialog::CaptchaDialog() : form_(std::make_unique<Ui::CaptchaDialog>()) {
  form_->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  // The form gives the size only; a dialog not placed by hand is centred on the screen.
  move(50, 50);
  form_->验证码图片框->installEventFilter(this);
  connect(form_->确定按钮, &QPushButton::clicked, this, &CaptchaDialog::Confirm);
  connect(form_->验证码框, &QLineEdit::returnPressed, this, &CaptchaDialog::Confirm);
}

CaptchaDialog::~CaptchaDialog() = default;

void CaptchaDialog::SetActions(std::function<void()> picture_pressed,
                               std::function<void(const std::string&)> confirmed) {
  picture_pressed_ = std::move(picture_pressed);
  confirmed_ = std::move(confirmed);
}

void CaptchaDialog::SetPicture(const std::vector<uint8_t>& jpeg) {
  const std::optional<QImage> image = login::DecodeImage(jpeg);
  form_->验证码图片框->setPixmap(image ? QPixmap::fromImage(*image) : QPixmap());
}

bool CaptchaDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_->验证码图片框 && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The fetch waits on the network while events run: start it from the event loop, so
    // that no frame of this window is below it when the window is closed meanwhile.
    if (picture_pressed_) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [action = picture_pressed_] { action(); },
          Qt::QueuedConnection);
    }
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void CaptchaDialog::Confirm() {
  const std::function<void(const std::string&)> confirmed = confirmed_;
  const std::string code = form_->验证码框->text().toStdString();
  close();
  if (confirmed) confirmed(code);
}

}  // namespace ui
