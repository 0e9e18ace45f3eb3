#include "login/captcha.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <optional>

#include "login/image_convert.h"
#include "login/pictures.h"
#include "web/web_fixture.h"

namespace login {
namespace {

using testing_support::WebAnswer;
using testing_support::WebRequestRecord;

// A portal whose captcha changes with every fetch: PNG, then GIF, then JPEG, …
struct CaptchaFixture : session::WebFixture {
  CaptchaFixture() {
    ProgramCaptchaValues() = {};
    web.On("/captcha", [this](const WebRequestRecord&) {
      const int n = fetches++;
      const std::vector<uint8_t> bytes =
          n % 3 == 0 ? Encoded(Sample(60 + n, 20), "PNG")
                     : (n % 3 == 1 ? SampleGif() : EncodeJpeg(Sample(60 + n, 20)));
      return WebAnswer{200, {}, std::string(bytes.begin(), bytes.end())};
    });
  }
  ~CaptchaFixture() { ProgramCaptchaValues() = {}; }

  std::vector<std::string> Referers() const {
    std::vector<std::string> referers;
    for (const WebRequestRecord& r : web.RequestsTo("/captcha")) {
      referers.push_back(r.Header("Referer"));
    }
    return referers;
  }
  // Width of the last picture the window showed; 0 for an empty one.
  int LastPictureWidth() const {
    if (t.ui.captcha_pictures.empty()) return -1;
    const std::optional<QImage> image = DecodeImage(t.ui.captcha_pictures.back());
    return image ? image->width() : 0;
  }

  // The user acts once the window shows its next picture: types `code` and presses 确定,
  // or closes the window when `code` is nothing. Remembers when the picture came.
  void ActAfterPicture(std::optional<std::string> code) {
    t.ui.on_captcha_picture = [this, code](testing_support::RecordingUiServices& ui) {
      ui.on_captcha_picture = nullptr;
      picture_at = Now();
      QTimer::singleShot(0, [&ui, code] {
        if (code) {
          ui.ConfirmCaptcha(*code);
        } else {
          ui.CloseCaptcha();
        }
      });
    };
  }
  // Only records when the picture came.
  void WatchPicture() {
    t.ui.on_captcha_picture = [this](testing_support::RecordingUiServices&) { picture_at = Now(); };
  }

  int fetches = 0;
  int64_t picture_at = -1;
};

TEST(CaptchaStep, TheCodeTypedDuringTheWaitReplacesCheck) {
  CaptchaFixture f;
  f.ActAfterPicture("ab 12");
  EXPECT_EQ(RunCaptchaStep(f.web.Url("/captcha"), "http://portal/login",
                           "u=me&code=[check]&again=[CHECK]"),
            "u=me&code=ab 12&again=ab 12");
  // Seen when the current second of waiting is over.
  EXPECT_EQ(f.Now() - f.picture_at, 1000);
  // First window of the run: its creation had no address, so only the login's own fetch.
  EXPECT_EQ(f.fetches, 1);
  EXPECT_EQ(f.Referers(), std::vector<std::string>{"http://portal/login"});
  EXPECT_EQ(f.LastPictureWidth(), 60);
  EXPECT_FALSE(f.t.ui.captcha_open);
}

TEST(CaptchaStep, AWindowClosedOrConfirmedEmptyEndsTheWaitWithoutACode) {
  struct Case {
    const char* name;
    bool close;  // closed by the user; otherwise 确定 on an empty box
  };
  for (const Case& c : {Case{"closed", true}, Case{"empty code", false}}) {
    CaptchaFixture f;
    f.ActAfterPicture(c.close ? std::nullopt : std::optional<std::string>(""));
    EXPECT_EQ(RunCaptchaStep(f.web.Url("/captcha"), "", "code=[check];x"), "code=;x") << c.name;
    EXPECT_EQ(f.Now() - f.picture_at, 1000) << c.name;
  }
}

TEST(CaptchaStep, AfterTwoMinutesTheLoginGoesOnAndTheOpenWindowIsReused) {
  CaptchaFixture f;
  f.WatchPicture();
  EXPECT_EQ(RunCaptchaStep(f.web.Url("/captcha"), "", "c=[check]"), "c=");
  EXPECT_EQ(f.Now() - f.picture_at, 120'000);
  EXPECT_TRUE(f.t.ui.captcha_open);
  // Without a Referer of its own the web client's default applies: the address itself.
  EXPECT_EQ(f.Referers(), std::vector<std::string>{f.web.Url("/captcha")});

  f.ActAfterPicture("new");
  EXPECT_EQ(RunCaptchaStep(f.web.Url("/captcha"), "", "c=[check]"), "c=new");
  EXPECT_EQ(f.t.ui.captcha_opens, 2);
  // No creation fetch for the window still open: one fetch for the new picture.
  EXPECT_EQ(f.fetches, 2);
  EXPECT_EQ(f.LastPictureWidth(), 60);  // the GIF of the second fetch
}

TEST(CaptchaStep, ACodeConfirmedAfterTheWaitIsNotTakenByTheNextStep) {
  CaptchaFixture f;
  EXPECT_EQ(RunCaptchaStep(f.web.Url("/captcha"), "", "c=[check]"), "c=");
  f.t.ui.ConfirmCaptcha("late");
  EXPECT_EQ(ProgramCaptchaValues().typed_code, "late");
  f.WatchPicture();
  EXPECT_EQ(RunCaptchaStep(f.web.Url("/captcha"), "", "c=[check]"), "c=");
  EXPECT_EQ(f.Now() - f.picture_at, 120'000);
}

TEST(CaptchaStep, ANewWindowFetchesFromTheStoredAddressFirst) {
  CaptchaFixture f;
  f.ActAfterPicture("one");
  EXPECT_EQ(RunCaptchaStep(f.web.Url("/captcha"), "", "[check]"), "one");
  testing_support::FakeWebServer other;
  other.Serve("/img", "not a picture");
  // The creation's picture comes first; the user answers the step's own.
  f.t.ui.on_captcha_picture = [&f](testing_support::RecordingUiServices&) {
    f.ActAfterPicture("two");
  };
  EXPECT_EQ(RunCaptchaStep(other.Url("/img"), "", "[check]"), "two");
  // Creation fetched the previous portal's picture, then the step fetched its own.
  EXPECT_EQ(f.fetches, 2);
  EXPECT_EQ(other.RequestsTo("/img").size(), 1u);
  EXPECT_EQ(f.LastPictureWidth(), 0);
}

TEST(CaptchaStep, AWindowThatCannotOpenLeavesTheScriptAlone) {
  CaptchaFixture f;
  f.t.ui.captcha_can_open = false;
  EXPECT_EQ(RunCaptchaStep(f.web.Url("/captcha"), "", "c=[check]"), "c=[check]");
  EXPECT_EQ(f.fetches, 0);
}

TEST(FetchCaptchaImage, PressingThePictureFetchesANewOne) {
  CaptchaFixture f;
  f.t.ui.on_captcha_picture = [](testing_support::RecordingUiServices& ui) {
    // The user clicks the first picture away, then types the second one's code.
    if (ui.captcha_pictures.size() == 1) {
      ui.captcha_pressed();
    } else {
      ui.ConfirmCaptcha("xyz");
    }
  };
  EXPECT_EQ(RunCaptchaStep(f.web.Url("/captcha"), "R", "[check]"), "xyz");
  EXPECT_EQ(f.fetches, 2);
  EXPECT_EQ(f.Referers(), (std::vector<std::string>{"R", "R"}));
  ASSERT_EQ(f.t.ui.captcha_pictures.size(), 2u);
}

TEST(FetchCaptchaImage, ANewLoginsPictureWinsOverAFetchStillUnderWayForThePreviousOne) {
  CaptchaFixture f;
  auto png = [](int width) {
    const std::vector<uint8_t> bytes = Encoded(Sample(width, 20), "PNG");
    return std::string(bytes.begin(), bytes.end());
  };
  std::string new_login;
  int previous_fetches = 0;
  f.web.On("/previous", [&](const WebRequestRecord&) {
    if (++previous_fetches == 2) {
      // The user's press fetches the previous portal's picture again, slowly; meanwhile the
      // next login starts and asks for its own picture.
      QTimer::singleShot(0, [&] {
        f.ActAfterPicture("新码");
        new_login = RunCaptchaStep(f.web.Url("/new"), "", "c=[check]");
      });
      return WebAnswer{200, {}, png(50), WebAnswer::Hold::kNone, 3000};
    }
    return WebAnswer{200, {}, png(40)};
  });
  f.web.Serve("/new", png(90));
  // The previous login ran out of time; its window stays open.
  EXPECT_EQ(RunCaptchaStep(f.web.Url("/previous"), "", "c=[check]"), "c=");
  ASSERT_TRUE(f.t.ui.captcha_open);
  f.t.ui.captcha_pressed();

  EXPECT_EQ(new_login, "c=新码");
  EXPECT_EQ(f.web.RequestsTo("/new").size(), 1u);
  EXPECT_EQ(previous_fetches, 2);
  // The slow answer came last but was dropped: the new login's picture stays.
  std::vector<int> widths;
  for (const std::vector<uint8_t>& picture : f.t.ui.captcha_pictures) {
    const std::optional<QImage> image = DecodeImage(picture);
    widths.push_back(image ? image->width() : 0);
  }
  EXPECT_EQ(widths, (std::vector<int>{40, 90}));
}

TEST(FetchCaptchaImage, OnlyADecodablePictureIsShown) {
  struct Case {
    const char* name;
    WebAnswer answer;
    int shown_width;  // 0: the picture box shows nothing
  };
  const std::vector<uint8_t> png = Encoded(Sample(), "PNG");
  const Case cases[] = {
      {"a PNG", WebAnswer{200, {}, std::string(png.begin(), png.end())}, 60},
      {"corrupt", WebAnswer{200, {}, "\x89PNG\r\n\x1a\n broken"}, 0},
      {"past the download bound", WebAnswer{200, {}, std::string(kMaxCaptchaDownload + 1, 'x')}, 0},
      {"a failed download", WebAnswer{404, {}, ""}, 0},
  };
  for (const Case& c : cases) {
    CaptchaFixture f;
    f.web.Serve("/picture", c.answer);
    f.t.ui.captcha_open = true;
    ProgramCaptchaValues().picture_address = f.web.Url("/picture");
    FetchCaptchaImage();
    ASSERT_EQ(f.t.ui.captcha_pictures.size(), 1u) << c.name;
    EXPECT_EQ(f.LastPictureWidth(), c.shown_width) << c.name;
  }
}

TEST(FetchCaptchaImage, WithoutAnAddressNothingIsFetched) {
  CaptchaFixture f;
  f.t.ui.captcha_open = true;
  FetchCaptchaImage();
  EXPECT_TRUE(f.web.requests().empty());
  EXPECT_TRUE(f.t.ui.captcha_pictures.empty());
}

}  // namespace
}  // namespace login
