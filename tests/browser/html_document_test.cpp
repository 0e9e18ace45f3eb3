/*
 * Drives HtmlDocumentHelper against real web-engine pages served by the shared proxy double. A
 * WebLoginView loads a served page, the helper is attached to that view's page, and its readers
 * are compared with what the page and its scripts produced. The readers are title, body HTML,
 * cookie, domain, address and script results. Further tests cover a page read while still parsed,
 * where ReadGamePageDocument waits for the body, and a page destroyed after attaching, where a
 * read must return empty at once. Each test makes its own profile and view.
 */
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
  // The script runs past alert, confirm and prompt before it sets the title, so reading 'after'
  // shows that those dialogs did not block it.
  EXPECT_EQ(helper.Title(), "after");
  EXPECT_NE(helper.BodyOuterHtml().find("<p id=\"x\">text &amp; more</p>"), std::string::npos);
  // The document cookie holds only the name=value part of the Set-Cookie header, not its Path
  // attribute.
  EXPECT_EQ(helper.Cookie(), "k=v");
  EXPECT_EQ(helper.Domain(), "doc.test");
  EXPECT_EQ(helper.Url(), "http://doc.test/page");
  EXPECT_EQ(helper.ExecScript("6 * 7").toInt(), 42);
  // A failed attach keeps the document.
  EXPECT_FALSE(helper.AttachToPage(nullptr));
  EXPECT_EQ(helper.Domain(), "doc.test");
}

TEST(HtmlDocumentHelper, GamePageAskedForWhileStillParsedIsReadOnceItsBodyIsThere) {
  // The page's head waits for a slow script: its body does not exist for a while.
  ProxyWeb().Serve("http://parse.test/slow.js",
                   testing_support::WebAnswer{200, {}, "var slow = 1;", {}, 1500});
  ProxyWeb().Serve("http://parse.test/game",
                   "<html><head><script src='http://parse.test/slow.js'></script></head>"
                   "<body><p>swf?ip=1.2.3.4&amp;port=80</p></body></html>");
  QWebEngineProfile profile;
  WebLoginView view(&profile, QStringLiteral("t:"), nullptr);
  view.Navigate("http://parse.test/game");
  HtmlDocumentHelper helper;
  ASSERT_TRUE(helper.AttachToPage(&view.Page()));
  // The helper must catch the page while readyState is still loading, when the slow script keeps
  // the body from existing; that is why WaitDocumentParsed(100) then fails.
  ASSERT_TRUE(WaitReal([&] {
    return helper.Url() == "http://parse.test/game" &&
           helper.ExecScript("document.readyState").toString() == "loading";
  })) << "the page was never seen while parsed";
  EXPECT_FALSE(helper.WaitDocumentParsed(100));

  login::GamePageDocument document;
  ASSERT_TRUE(ReadGamePageDocument(view, document));
  // Here the served &amp; is expected back as a plain &, unlike the BodyOuterHtml check in the
  // first test, which keeps &amp;.
  EXPECT_NE(document.body_html.find("swf?ip=1.2.3.4&port=80"), std::string::npos)
      << document.body_html;
  EXPECT_EQ(document.domain, "parse.test");
}

TEST(HtmlDocumentHelper, ReadOfAPageThatGoesAwayEndsAtOnce) {
  QWebEngineProfile profile;
  auto page = std::make_unique<QWebEnginePage>(&profile);
  HtmlDocumentHelper helper;
  ASSERT_TRUE(helper.AttachToPage(page.get()));
  // The helper stays attached to a destroyed page; the one-second deadline checks that the read
  // returns at once.
  page.reset();
  QDeadlineTimer bound(1000);
  EXPECT_EQ(helper.BodyOuterHtml(), "");
  EXPECT_FALSE(bound.hasExpired());
}

}  // namespace
}  // namespace browser
