#include "browser/html_document.h"

#include <gtest/gtest.h>

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <memory>

#include "browser/web_engine_fixture.h"
#include "browser/web_login_view.h"

namespace browser {
namespace {

TEST(HtmlDocumentHelper, ReadsTheLiveDocumentAndPageDialogsDoNotStopIt) {
  ProxyWeb().Serve(
      "http://doc.test/page",
      testing_support::WebAnswer{
          200,
          {{"Set-Cookie", "k=v; Path=/"}},
          "<html><head><title>before</title></head><body><p id='x'>text &amp; more</p>"
          "<script>alert('a'); confirm('b'); prompt('c'); document.title = 'after';</script>"
          "</body></html>"});
  QWebEngineProfile profile;
  WebLoginView view(&profile, QStringLiteral("t:"), nullptr);
  bool loaded = false;
  QObject::connect(&view.Page(), &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
  view.Navigate("http://doc.test/page");
  ASSERT_TRUE(WaitReal([&] { return loaded; })) << "the web engine did not load the page";

  HtmlDocumentHelper helper;
  EXPECT_EQ(helper.BodyOuterHtml(), "");  // never attached
  EXPECT_EQ(helper.Cookie(), "");
  ASSERT_TRUE(helper.AttachToPage(&view.Page()));
  helper.WaitDocumentComplete(5000);
  EXPECT_EQ(helper.Title(), "after");
  EXPECT_NE(helper.BodyOuterHtml().find("<p id=\"x\">text &amp; more</p>"), std::string::npos);
  EXPECT_EQ(helper.Cookie(), "k=v");
  EXPECT_EQ(helper.Domain(), "doc.test");
  EXPECT_EQ(helper.Url(), "http://doc.test/page");
  EXPECT_EQ(helper.ExecScript("6 * 7").toInt(), 42);
  // A failed attach keeps the document.
  EXPECT_FALSE(helper.AttachToPage(nullptr));
  EXPECT_EQ(helper.Domain(), "doc.test");
}

TEST(HtmlDocumentHelper, ReadOfAPageThatGoesAwayEndsAtOnce) {
  QWebEngineProfile profile;
  auto page = std::make_unique<QWebEnginePage>(&profile);
  HtmlDocumentHelper helper;
  ASSERT_TRUE(helper.AttachToPage(page.get()));
  page.reset();
  QDeadlineTimer bound(1000);
  EXPECT_EQ(helper.BodyOuterHtml(), "");
  EXPECT_FALSE(bound.hasExpired());
}

}  // namespace
}  // namespace browser
