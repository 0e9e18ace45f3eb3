#include "login/captcha.h"

#include <cstdint>
#include <vector>

#include "login/image_convert.h"
#include "login/script_text.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "web/web_request.h"

namespace login {

namespace {

// A press on the picture during a fetch must not start a fetch inside it.
bool fetching = false;

void OnCaptchaConfirmed(const std::string& code) { ProgramCaptchaValues().typed_code = code; }

}  // namespace

CaptchaValues& ProgramCaptchaValues() {
  static CaptchaValues values;
  return values;
}

void FetchCaptchaImage() {
  const CaptchaValues& values = ProgramCaptchaValues();
  if (values.picture_address.empty() || fetching) return;
  fetching = true;
  const std::string address = values.picture_address;
  // The HTTPS road takes the Referer value itself; the plain road takes header lines.
  std::string headers;
  if (address.starts_with("https://")) {
    headers = values.referer;
  } else if (!values.referer.empty()) {
    headers = "Referer: " + values.referer;
  }
  const std::vector<uint8_t> body =
      session::WebRequest(address, "GET", headers, {}, 0, {}, nullptr, true, kMaxCaptchaDownload);
  fetching = false;
  std::vector<uint8_t> jpeg;
  ConvertImageFormat(body, kJpeg, jpeg);
  platform::Ui().SetCaptchaPicture(jpeg);
}

std::string RunCaptchaStep(std::string_view picture_address, std::string_view referer,
                           std::string script) {
  CaptchaValues& values = ProgramCaptchaValues();
  values.typed_code.clear();
  platform::UiServices& ui = platform::Ui();
  const bool was_open = ui.CaptchaWindowOpen();
  if (!ui.OpenCaptchaWindow(FetchCaptchaImage, OnCaptchaConfirmed)) return script;
  // A new window fetches on creation, from the address stored at that moment.
  if (!was_open) FetchCaptchaImage();
  values.picture_address = std::string(picture_address);
  values.referer = std::string(referer);
  FetchCaptchaImage();
  platform::Clock& clock = platform::CurrentClock();
  for (int waited = 0; waited < kCaptchaWaitSeconds; ++waited) {
    if (!values.typed_code.empty() || !platform::Ui().CaptchaWindowOpen()) break;
    platform::WaitPumpingEvents(clock, 1000);
  }
  ReplaceAllNoCase(script, "[check]", values.typed_code);
  return script;
}

}  // namespace login
