// The article page driven as a reader would: opened from a feed item and
// from banners, its header while scrolling, the hint, the body's messages.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/foundation/UserDefaults.h"
#include "kit/render/ScreenCheck.h"
#include "kit/ui/Application.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextMetrics.h"
#include "kit/ui/Window.h"
#include "src/news/ImageNewsScreens.h"
#include "src/news/NewsGalleryController.h"
#include "src/news/NewsGroupController.h"
#include "src/news/RelatedViewController.h"
#include "src/ui/AdvertViewController.h"
#include "src/ui/RoutedScreen.h"
#include "tests/src/news/ArticlePageTest.h"

namespace client::news_test {
namespace {

// Opens article pages from a news list and checks what they show, what they ask of the service and
// where they lead. Each test passes a record such as this one to open(), which pushes the page and
// returns once its body and detail replies are in. The test then scrolls, drags, taps or posts
// script messages, and reads the page's views, the stack's top controller or the requests that
// sent() collects. The fixture keeps one current page, so a test that opens several goes back or
// drops the last one first. The record's counts differ from the detail's, which shows which of the
// two filled a label.
kit::Value feedRecord(std::int64_t id) {
    return kit::Value{{"id", id},
                      {"title", "城市SUV怎么选"},
                      {"url", "http://www.vantrel.test/news/" + std::to_string(id) + ".html"},
                      {"imageOriginal", "http://img.vantrel.test/news/" + std::to_string(id) + ".jpg"},
                      {"timeGap", 3600000},
                      {"readCountFront", 2468},
                      {"source", "车友投稿"},
                      {"commentsCount", 4},
                      {"favorites", 7}};
}

TEST_F(ArticlePageTest, AFeedItemOpensWithItsHeaderBodyAndCounts) {
    open(feedRecord(kFeedArticle));
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(page->articleID, kFeedArticle);
    EXPECT_EQ(page->titleLab->text(), "城市SUV怎么选");
    EXPECT_EQ(page->sourceLab->text(), "车友投稿");
    // The leading " / " shows that the count is joined on to the time and does not replace it.
    EXPECT_NE(page->timeLab->text().find(" / 阅读 2468"), std::string::npos);
    // The picture is a square of 0.75 * 667 = 500.25 points, centred on a 375-point screen, so it
    // starts at x = -62.625.
    EXPECT_EQ(page->imageView->frame(), kit::Rect(-(500.25 - 375) / 2, 0, 500.25, 500.25));
    // The body came from the service and took the cover away.
    EXPECT_NE(page->wkWebView->url().find("/QA_platform/news_detail.html?tag_id=13901&auth=2&uid=visitor&time="),
              std::string::npos);
    ASSERT_TRUE(page->wkWebView->document());
    EXPECT_FALSE(page->loadImgView->superview());
    // The counts are the detail's.
    ASSERT_EQ(sent(2, 1).size(), 1u);
    // The list must hold exactly one detail request before its first entry is read here.
    EXPECT_EQ(sent(2, 1)[0]["aid"].integerValue(), kFeedArticle);
    // 7 and 4 are the counts in the feed record; any other text means the detail reply has
    // replaced them.
    EXPECT_NE(page->likeLab->text(), "7");
    EXPECT_NE(page->commentLab->text(), "4");
    // The bar sits on the key window, hidden until the article shows.
    EXPECT_EQ(page->bottomView->superview(), kit::Application::shared().keyWindow());
    EXPECT_DOUBLE_EQ(page->bottomView->alpha, 0);
    EXPECT_EQ(page->bottomView->frame(), kit::Rect(0, 667 - 48, 375, 48));
    EXPECT_TRUE(kit::Application::shared().isStatusBarHidden());

    // Back by the button: the bar leaves with the page, and nothing keeps the page.
    std::weak_ptr<DetailsViewController> gone = page;
    ASSERT_TRUE(driver->tap(page->backBtn));
    driver->advance(1);
    // The bar is a child of the key window, not of the page's view, so popping the page would not
    // take it away by itself.
    EXPECT_FALSE(page->bottomView->superview());
    EXPECT_FALSE(kit::Application::shared().isStatusBarHidden());
    // The test holds a strong reference of its own. It has to be dropped before the weak one can
    // tell whether something else still keeps the page.
    page.reset();
    driver->settle();
    EXPECT_TRUE(gone.expired());
}

TEST_F(ArticlePageTest, BannersOpenTheArticleTheyName) {
    struct Case {
        kit::Value record;
        int newsType;
        std::int64_t article;
    };
    // With newsType 0 the article comes from "articleOnlineId", then from "bizId", and never from
    // "id": the record with id 4 opens 13901. With newsType 1 it is the "id" itself. A record with
    // neither gives article 0.
    const Case cases[] = {
        {kit::Value{{"id", 3}, {"bizId", 8000}, {"articleOnlineId", 8000}, {"title", "澜岳S5"}}, 0, 8000},
        // Without "articleOnlineId" the banner's "bizId" names the article.
        {kit::Value{{"id", 4}, {"bizId", kFeedArticle}, {"title", "城市SUV"}}, 0, kFeedArticle},
        {kit::Value{{"id", 8000}, {"title", "列表"}}, 1, 8000},
        // Naming no article: nothing loads and nothing is asked for article 0.
        {kit::Value{{"id", 5}, {"title", "空"}}, 0, 0},
        {kit::Value{{"title", "空"}}, 1, 0},
    };
    for (const Case& c : cases) {
        // Requests pile up over the whole test, so the count before opening is what shows that a
        // record without an article asked for nothing.
        const std::size_t asked = sent(2).size();
        open(c.record, c.newsType);
        EXPECT_EQ(page->articleID, c.article);
        if (c.article == 0) {
            EXPECT_EQ(sent(2).size(), asked);
            EXPECT_TRUE(page->wkWebView->loadedRequests().empty());
        } else {
            // The newest request belongs to the page just opened; the earlier ones are from the
            // cases before it.
            EXPECT_EQ(sent(2).back()["aid"].integerValue(), c.article);
            EXPECT_NE(page->wkWebView->url().find("tag_id=" + std::to_string(c.article) + "&"), std::string::npos);
            // The share link names the page's article, not the record's "id".
            EXPECT_NE(page->shareLink().find("tag_id=" + std::to_string(c.article)), std::string::npos);
        }
        // Returns to the list, from which the next case pushes its page.
        page->back();
        driver->advance(1);
    }
}

TEST_F(ArticlePageTest, TheHeaderShrinksDarkensAndHandsOverToTheBar) {
    open(feedRecord(kFeedArticle));
    // g is the side of the whole header picture, 500.25, and r = 125.25 is how much wider it is
    // than the screen.
    const double h = 667, w = 375, g = 0.75 * h, r = g - w;
    struct Case {
        // The content offset. The header fills the offsets from -667 up to the article, and the
        // top inset follows -y, held between 0 and 667: 166.75 at -166.75, and 0 at 100.
        double y;
        kit::Rect picture;
        double shade;  // the overlay's alpha
        bool article;
    };
    // Pulled 100 points past the top, the picture grows to 600.25 with x = -112.625. Scrolled
    // 187.5 points, half the screen's width, it has lost half of r and is 437.625 wide; after 375
    // points it stays at 375. The shade is 0.4 halfway between 375 and 500.25 points of scrolling.
    // At 500.25, which is offset -0.25 * h, the article takes over.
    const Case cases[] = {
        {-h - 100, {(-100 - r) / 2, -100, g + 100, g + 100}, 0, false},
        {-h, {-r / 2, 0, g, g}, 0, false},
        {-h + w / 2, {-r / 4, w / 2 - r / 4, g - r / 2, g - r / 2}, 0, false},
        {-h + (w + g) / 2, {0, (w + g) / 2 - r / 2, w, w}, 0.4, false},
        {-0.25 * h, {0, 0.75 * h - r / 2, w, w}, 0, true},
        {100, {0, h + 100 - r / 2, w, w}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        scroll()->setContentOffset({0, c.y});
        // Gives the fades time to end, so that the alphas read below are final values.
        driver->advance(0.6);
        const kit::Rect f = page->imageView->frame();
        EXPECT_NEAR(f.x, c.picture.x, 1e-6);
        EXPECT_NEAR(f.y, c.picture.y, 1e-6);
        EXPECT_NEAR(f.width, c.picture.width, 1e-6);
        // Rows with shade 0 do not check the overlay at all.
        if (c.shade > 0) {
            EXPECT_NEAR(page->imageflurView->backgroundColor.a, c.shade, 1e-6);
        }
        EXPECT_DOUBLE_EQ(page->bottomView->alpha, c.article ? 1 : 0);
        // The picture is hidden in just those rows where the bar is shown.
        EXPECT_EQ(page->imageView->hidden, c.article);
        // Scrolled into the article, the header's room is no longer kept.
        EXPECT_DOUBLE_EQ(scroll()->contentInset().top, std::min(h, std::max(0.0, -c.y)));
    }
}

// The comment hint of the bar sits in its 65-point box and is drawn cut
// there, "说点什么…", as the gallery's bar draws it.
TEST_F(ArticlePageTest, TheBarsHintKeepsItsBoxAndShowsCut) {
    open(feedRecord(kFeedArticle));
    // Past the header, where the bar is visible; the check of the drawn window needs it on screen.
    scroll()->setContentOffset({0, 100});
    driver->advance(0.6);
    ASSERT_DOUBLE_EQ(page->bottomView->alpha, 1);
    std::shared_ptr<kit::Label> hint;
    // The hint is found by its text among the bar's direct children. The label keeps the full
    // wording, and only its drawing is cut.
    for (const auto& v : page->bottomView->subviews()) {
        auto label = std::dynamic_pointer_cast<kit::Label>(v);
        if (label && label->text() == "说点什么吧...") hint = label;
    }
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->frame(), (kit::Rect{24, 18, 65, 12}));
    EXPECT_EQ(hint->font, kit::Font::system(12));
    // Measured with no limit on the width, which proves that the box causes the cut and not a
    // shortened text.
    EXPECT_GT(hint->sizeThatFits({kit::TextMetrics::unlimited, 12}).width, 65) << "the whole hint is wider";
    bool cut = false;
    // The check covers the whole window and may report other things, so the finding has to match
    // in kind, screen and label.
    for (const auto& finding : kit::render::ScreenCheck::run(driver->window())) {
        cut = cut || (finding.kind == "cut" && finding.screen == "DetailsViewController" &&
                      finding.view == "Label \"说点什么吧...\"");
    }
    EXPECT_TRUE(cut);
}

TEST_F(ArticlePageTest, ADragBackIntoTheHeaderSnapsToTheWholeHeader) {
    open(feedRecord(kFeedArticle));
    const double h = 667;
    // A drag that ends in the header region before any drag ended in the article: no snap.
    scroll()->setContentOffset({0, -0.5 * h});
    // Setting the offset does not end a drag, so the callback is called by hand.
    page->scrollViewDidEndDragging(*scroll(), false);
    EXPECT_DOUBLE_EQ(scroll()->contentOffset().y, -0.5 * h);
    // Ending a drag in the header does not arm the snap; only one that ends in the article does.
    EXPECT_FALSE(page->isSnapArmed());
    // Into the article: armed.
    ASSERT_TRUE(driver->drag(scroll(), {0, -300}));
    driver->advance(1);
    // The limit is -166.75 - 64 = -230.75, and the drag must come to rest at or beyond it.
    EXPECT_GE(scroll()->contentOffset().y, -0.25 * h - 64);
    EXPECT_TRUE(page->isSnapArmed());
    // Pulled back far enough: the whole header again.
    scroll()->setContentOffset({0, -0.25 * h - 70});
    // -236.75 lies 6 points above the -230.75 limit, enough for the armed page to jump to -667.
    page->scrollViewDidEndDragging(*scroll(), true);
    EXPECT_DOUBLE_EQ(scroll()->contentOffset().y, -h);
    // One snap uses up the arming, so the reader has to reach the article again before the next.
    EXPECT_FALSE(page->isSnapArmed());
}

TEST_F(ArticlePageTest, TheBackButtonStepsAsideWhileTheReaderReadsOn) {
    open(feedRecord(kFeedArticle));
    const double h = 667;
    // Exactly where the header hands over to the article, and the button is still fully shown.
    scroll()->setContentOffset({0, -0.25 * h});
    driver->advance(1);
    EXPECT_DOUBLE_EQ(page->backBtn->alpha, 1);
    // Reading on: the button leaves the body's first letters, and its place
    // is the page's again.
    ASSERT_TRUE(driver->drag(scroll(), {0, -300}));
    driver->advance(1);
    EXPECT_DOUBLE_EQ(page->backBtn->alpha, 0);
    // A point where the button was. With alpha 0 it must not take the tap, or the page would go
    // back.
    ASSERT_TRUE(driver->tapAt({34, 45}));
    driver->advance(1);
    EXPECT_EQ(nav->topViewController(), page);
    // Any scroll back up brings it, and it goes back.
    ASSERT_TRUE(driver->drag(scroll(), {0, 40}));
    driver->advance(1);
    // 40 points back are enough, though the reader is still far from the header.
    EXPECT_DOUBLE_EQ(page->backBtn->alpha, 1);
    ASSERT_TRUE(driver->tap(page->backBtn));
    driver->advance(1);
    EXPECT_NE(nav->topViewController(), page);
}

TEST_F(ArticlePageTest, TheHintShowsOnTheFirstThreeOpeningsOnly) {
    // The fourth round is the first one without a hint. The number of openings is kept in the user
    // defaults, so it outlives each page.
    for (int opening = 1; opening <= 4; ++opening) {
        SCOPED_TRACE(opening);
        open(feedRecord(kFeedArticle));
        EXPECT_EQ(page->isHintRunning(), opening <= 3);
        EXPECT_EQ(page->upImgView != nullptr, opening <= 3);
        if (opening <= 3) {
            // Read 1.5 seconds later, when the blinking has brought the view back to full alpha.
            driver->advance(1.5);
            EXPECT_DOUBLE_EQ(page->upImgView->alpha, 1) << "it blinks back";
        }
        // Only the last opening with a hint tries scrolling: an offset of 10 both stops the hint
        // and drops its view. The first two are left with it still running.
        if (opening == 3) {
            scroll()->setContentOffset({0, 10});
            EXPECT_FALSE(page->isHintRunning());
            EXPECT_FALSE(page->upImgView);
        }
        page->back();
        driver->advance(1);
    }
    // Four openings but a count of 3, because the count stops once the hint no longer shows.
    EXPECT_EQ(kit::UserDefaults::standard().integerForKey(DetailsViewController::kShowUpImgKey), 3);
}

TEST_F(ArticlePageTest, TheBodysMessagesOpenWhatTheyName) {
    registerImageNewsScreens();
    open(feedRecord(kFeedArticle));
    struct Case {
        const char* name;
        kit::Value body;
        std::string opens;  // the class or router target on top afterwards; "" for nothing
    };
    // For a news detail message the type picks the screen: 1 the related article, 2 the gallery, 4
    // the group, while 3 opens nothing. Bodies of the wrong shape, a type 1 without an id and a
    // "javascript:" address leave the page on top. The source message has an empty body, since the
    // address it opens is the article's own.
    const Case cases[] = {
        {DetailsViewController::kOpenUrl, "https://www.vantrel.test/news/2.html", "AdvertViewController"},
        {DetailsViewController::kOpenUrl, "javascript:alert(1)", ""},
        {DetailsViewController::kOpenUrl, kit::Value{{"url", "http://x"}}, ""},
        {DetailsViewController::kSourceCheck, "", "AdvertViewController"},
        {DetailsViewController::kPostNewsDetail, kit::Value{{"type", 1}, {"id", 13902}, {"image", "http://img.vantrel.test/news/13902-m.jpg"}}, "RelatedViewController"},
        {DetailsViewController::kPostNewsDetail, kit::Value{{"type", 2}, {"id", 13903}}, "NewsGalleryController"},
        {DetailsViewController::kPostNewsDetail, kit::Value{{"type", 3}, {"id", 13903}}, ""},
        {DetailsViewController::kPostNewsDetail, kit::Value{{"type", 4}, {"id", 9010}, {"title", "春季车展专题"}}, "NewsGroupController"},
        {DetailsViewController::kPostNewsDetail, kit::Value{{"type", 1}}, ""},
        {DetailsViewController::kPostNewsDetail, "1", ""},
        {DetailsViewController::kWebUserImg, "20005", "userInfo"},
        {DetailsViewController::kWebUserImg, kit::Value::array(), ""},
        {DetailsViewController::kWebReply, kit::Value{{"pf_nickname", "山路"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.opens);
        // True even for the bodies that open nothing, so it tells that the message was taken, not
        // that a screen followed.
        ASSERT_TRUE(page->wkWebView->postScriptMessage(c.name, c.body));
        driver->advance(1);
        settle();
        auto top = nav->topViewController();
        if (c.opens.empty()) {
            EXPECT_EQ(top, page);
            continue;
        }
        // Router targets all arrive as a RoutedScreen, so their target name is compared instead of
        // the class name.
        auto routed = std::dynamic_pointer_cast<RoutedScreen>(top);
        EXPECT_EQ(routed ? routed->target : std::string(top->className()), c.opens);
        // An opened link keeps the address from the body. The source check opens news/13901.html,
        // the same address as the record's "url".
        if (auto web = std::dynamic_pointer_cast<AdvertViewController>(top)) {
            EXPECT_TRUE(web->isNewsGoto);
            EXPECT_EQ(web->adUrl, std::string(c.name) == DetailsViewController::kSourceCheck
                                      ? "http://www.vantrel.test/news/13901.html"
                                      : c.body.str());
        }
        if (routed && c.opens == "userInfo") {
            EXPECT_EQ(routed->data.get("userID"), kit::Value("20005"));
        }
        if (auto group = std::dynamic_pointer_cast<NewsGroupController>(top)) {
            EXPECT_EQ(group->groupID, 9010);
        }
        // The gallery has to load its pictures for article 13903, not just come to the top.
        if (auto gallery = std::dynamic_pointer_cast<NewsGalleryController>(top)) {
            EXPECT_EQ(gallery->articleID, 13903);
            EXPECT_FALSE(gallery->photos().empty());
        }
        // Without animation, so the same page is on top again before the next message is posted to
        // it.
        nav->popToViewController(page, false);
        driver->settle();
    }

    // Scrolling to a place: within what the page has, whatever is asked.
    const auto& s = scroll();
    // The page must be longer than 400 points, or the next scroll would be held back and prove
    // nothing.
    ASSERT_GT(s->maximumContentOffset().y, 400);
    page->wkWebView->postScriptMessage(DetailsViewController::kScrollPosition, 400);
    EXPECT_DOUBLE_EQ(s->contentOffset().y, 400);
    // One value below the range, one above it, a text that is no number, and a dictionary.
    for (const kit::Value& asked : {kit::Value(-5000), kit::Value(1e12), kit::Value("x"), kit::Value::dict()}) {
        // Read afresh for each value, because the header's inset changes with the offset and can
        // move the limits.
        const double lowest = s->minimumContentOffset().y, highest = s->maximumContentOffset().y;
        const double before = s->contentOffset().y;
        page->wkWebView->postScriptMessage(DetailsViewController::kScrollPosition, asked);
        const double y = s->contentOffset().y;
        EXPECT_TRUE(y >= lowest && y <= highest) << y;
        // A dictionary leaves the offset exactly as it was; the other values need only end up
        // within the limits.
        if (asked.isDict()) {
            EXPECT_DOUBLE_EQ(y, before);
        }
    }
}

TEST_F(ArticlePageTest, PagesOffTheServicesHostsReachNothing) {
    open(feedRecord(kFeedArticle));
    // The second argument is the page's address, so the messages below come from a host that is
    // not the service's.
    page->wkWebView->loadHTMLString("<p>外站</p>", "http://evil.example/page.html");
    driver->advance(1);
    // A web link and a user id, the kinds of body that open screens when the article's own page
    // sends them.
    page->wkWebView->postScriptMessage(DetailsViewController::kOpenUrl, "http://evil.example/x.html");
    page->wkWebView->postScriptMessage(DetailsViewController::kWebUserImg, "1");
    driver->advance(1);
    EXPECT_EQ(nav->topViewController(), page);
}

TEST_F(ArticlePageTest, ARelatedArticleFillsItsHeaderFromTheDetail) {
    auto related = std::make_shared<RelatedViewController>();
    // Set before open(), which pushes the page and so starts its loading.
    related->article_id = kFeedArticle;
    related->imgUrl = "http://img.vantrel.test/news/13901-m.jpg";
    // The record is null, so the header has nothing to show until the detail reply comes.
    open(kit::Value(), 1, related);
    EXPECT_EQ(related->articleID, kFeedArticle);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(sent(2, 1).empty());
    for (const auto& asked : sent(2, 1)) EXPECT_EQ(asked["aid"].integerValue(), kFeedArticle) << "never article 0";
    EXPECT_NE(related->wkWebView->url().find("tag_id=13901&"), std::string::npos);
    EXPECT_FALSE(related->titleLab->text().empty()) << "filled by the detail reply";
    // newsInfo was null on opening; that it now holds the title shows that the reply is stored
    // there as well as shown.
    EXPECT_EQ(related->titleLab->text(), related->newsInfo.get("title").stringValue());
    EXPECT_NE(related->timeLab->text().find("阅读"), std::string::npos);
    EXPECT_EQ(related->sourceLab->text(), related->newsInfo.get("source").stringValue());

    // A detail without "article" changes nothing.
    backend().script({"vantrel_news", 2, 1}, kit::Value{{"result", {{"status", 1}, {"reason", ""}}}});
    auto second = std::make_shared<RelatedViewController>();
    second->article_id = kFeedArticle;
    // Drops the fixture's hold on the first page; the local variable still keeps that one until
    // the test ends.
    page.reset();
    open(kit::Value(), 1, second);
    // The title stays empty and does not take a value from the reply's status.
    EXPECT_EQ(second->titleLab->text(), "");
}

// One read is a count the header shows; none is left out.  The feed's
// record fills the header at once, the detail fills a related article's.
TEST_F(ArticlePageTest, TheHeaderCountsASingleReadAndLeavesOutNone) {
    // 0 and 1 lie on both sides of the edge at which the count appears.
    for (const int reads : {0, 1}) {
        SCOPED_TRACE(reads);
        kit::Value record = feedRecord(kFeedArticle);
        record["readCountFront"] = reads;
        page.reset();
        open(record);
        const std::string fromFeed = page->timeLab->text();
        // For one read the text must end in " / 阅读 1": its position equals the whole length less
        // its own. A longer number such as 10 would move it away from the end. For none it must
        // not be found.
        EXPECT_EQ(fromFeed.find(" / 阅读 1"), reads == 1 ? fromFeed.size() - std::string(" / 阅读 1").size() : std::string::npos)
            << fromFeed;
        // With no reads the word itself is gone too, not only the number after it.
        EXPECT_EQ(fromFeed.find("阅读") == std::string::npos, reads == 0) << fromFeed;
        EXPECT_TRUE(driver->sees(fromFeed));

        // Scripted before the related article opens, so its detail reply carries the same number
        // of reads as the feed record did.
        backend().script({"vantrel_news", 2, 1},
                         kit::Value{{"result", {{"status", 1}, {"reason", ""}}}, {"article", record}});
        auto related = std::make_shared<RelatedViewController>();
        related->article_id = kFeedArticle;
        page.reset();
        open(kit::Value(), 1, related);
        const std::string fromDetail = related->timeLab->text();
        EXPECT_EQ(fromDetail.find("阅读") == std::string::npos, reads == 0) << fromDetail;
        if (reads == 1) {
            // Here the count may stand anywhere in the text, unlike the feed's, which is checked
            // to be at the end.
            EXPECT_NE(fromDetail.find(" / 阅读 1"), std::string::npos) << fromDetail;
        }
    }
}

}  // namespace
}  // namespace client::news_test
