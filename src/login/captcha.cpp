#include "login/captcha.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "login/image_convert.h"
#include "login/script_text.h"
#include "platform/event_pump.h"
#include "platform/services.h"
#include "web/web_request.h"

namespace login {

namespace {

// The picture the newest fetch asks for, while that fetch is under way.
struct PictureRequest {
  std::string address;
  std::string referer;
  bool operator==(const PictureRequest&) const = default;
};
std::optional<PictureRequest> newest_under_way;
// Counts the fetches started: a fetch that comes back after a newer one started drops its
// picture, so that a new login never shows the picture of an earlier one.
uint64_t fetches_started = 0;

void OnCaptchaConfirmed(const std::string& code) { ProgramCaptchaValues().typed_code = code; }

}  // namespace

CaptchaValues& ProgramCaptchaValues() {
  static CaptchaValues values;
  return values;
}

void FetchCaptchaImage() {
  const CaptchaValues& values = ProgramCaptchaValues();
  if (values.picture_address.empty()) return;
  const PictureRequest request{values.picture_address, values.referer};
  // A press on the picture while its fetch is under way (the press runs inside that fetch's
  // wait) leaves it to that fetch: its answer is the portal's newest picture.
  if (newest_under_way == request) return;
  newest_under_way = request;
  const uint64_t fetch = ++fetches_started;
  // The HTTPS road takes the Referer value itself; the plain road takes header lines.
  std::string headers;
  if (request.address.starts_with("https://")) {
    headers = request.referer;
  } else if (!request.referer.empty()) {
    headers = "Referer: " + request.referer;
  }
  const std::vector<uint8_t> body = session::WebRequest(request.address, "GET", headers, {}, 0, {},
                                                        nullptr, true, kMaxCaptchaDownload);
  if (fetch != fetches_started) return;  // a newer fetch started meanwhile: its picture counts
  newest_under_way.reset();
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
