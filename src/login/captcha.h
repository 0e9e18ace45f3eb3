#pragma once

#include <string>
#include <string_view>

namespace login {

// Program-wide captcha values, empty at start: the picture's address and Referer of the
// last captcha step, and the code last confirmed in the window.
struct CaptchaValues {
  std::string picture_address;
  std::string referer;
  std::string typed_code;
};
CaptchaValues& ProgramCaptchaValues();

// Seconds the captcha step waits for a code.
inline constexpr int kCaptchaWaitSeconds = 120;
// A captcha picture's download is cut off past this size.
inline constexpr std::size_t kMaxCaptchaDownload = std::size_t{2} << 20;

// Fetches the picture from the stored address (with the stored Referer) and shows it, as
// JPEG, in the captcha window; an undecodable picture shows nothing. Nothing happens while
// the address is empty, or while the newest fetch, still under way, asks for the same picture.
// The newest fetch wins: one that started earlier drops its answer.
void FetchCaptchaImage();

// The captcha step of a portal login: opens the window 请输入验证码 (or keeps the one still
// open), shows the picture from `picture_address`, waits up to 120 s for a code while
// window events run, and gives back `script` with every "[check]" (any letter case) replaced
// by the code ("" when none came). When the window cannot be opened, `script` comes back
// unchanged.
std::string RunCaptchaStep(std::string_view picture_address, std::string_view referer,
                           std::string script);

}  // namespace login
