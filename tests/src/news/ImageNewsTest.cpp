// Image news as a person meets it: the loader's ways in and its failures,
// the gallery swiped, its caption panel dragged, its controls hiding, a
// photo saved, and the bottom bar's comment, comment list, like, favourite
// and share, against the stand-in back end.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/Operation.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/ui/Application.h"
#include "kit/ui/DeviceOrientation.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Toast.h"
#include "src/news/ArticleFavorites.h"
#include "src/news/ImageNewsScreens.h"
#include "src/news/LookCommentController.h"
#include "src/news/NewsGalleryController.h"
#include "src/session/CollectionData.h"
#include "src/session/ShareView.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/news/NewsTabTest.h"
#include "tests/src/posts/CommentBarKeys.h"

namespace client::news_test {
namespace {

using kit::Value;
using backend::Fault;
using backend::Operation;

// An image-news article the stand-in knows, so likes, comments and favourites of it are taken.
constexpr int kArticle = 8200;
// Portrait screen height, beside a width of 375. The caption panel's frames are worked out from
// half of it, 333.5.
constexpr double kH = 667;
// Repeated 24 times so that the caption is taller than half the screen, which the rising panel
// needs; the long-caption test asserts that height before it relies on it.
const std::string kLongCaption = [] {
    std::string text;
    for (int i = 0; i < 24; ++i) text += "傍晚的折多山垭口气温已经降到零度以下，车队在这里停留了二十分钟补充热水。";
    return text;
}();

// Photo 2 of article 8200 is 82002.jpg, so an address tells which photo of the article is shown.
std::string photoAddress(int k) { return "http://img.vantrel.test/news/" + std::to_string(kArticle * 10 + k) + ".jpg"; }

// An image-news article of `photos` photos; the first caption may be long.
Value article(int photos, bool longFirst = false) {
    // The small picture's address differs from the original's by "-s", so a test that compares
    // addresses notices when the wrong one is used. Captions count from 1, photos from 0.
    Value sections = Value::array();
    for (int k = 0; k < photos; ++k) {
        sections.push(Value{{"imageOriginal", photoAddress(k)},
                            {"image", "http://img.vantrel.test/news/" + std::to_string(kArticle * 10 + k) + "-s.jpg"},
                            {"content", longFirst && k == 0 ? kLongCaption : "第" + std::to_string(k + 1) + "张：展台"}});
    }
    return Value{{"id", kArticle},     {"title", "车展现场实拍"}, {"commentsCount", 5},
                 {"favorites", 12},    {"brief", "现场图集"},   {"sections", sections}};
}

// Opens galleries through the screen router, as the rest of the app does, with the back end
// scripted to answer the article detail. A test normally serves an article, opens it and waits
// until no photo is loading; then it works the controls and reads the views, the requests sent and
// the histories of toasts and progress messages. The screens must be registered before the launch,
// and the album folder lies in the sandbox so that saved photos stay there.
class ImageNewsTest : public NewsTabTest {
protected:
    void SetUp() override {
        NewsTabTest::SetUp();
        registerImageNewsScreens();
        kit::PhotoLibrary::setAlbumFolder(kit::Sandbox::documents() + "/album");
        launch();
    }

    // The news service's article detail answers with this article from now on.
    void serve(const Value& a) {
        // The answer stays in force for repeated requests, so one call covers a test that opens
        // the same article several times.
        backend().script(Operation(kNews, 2, 1), Value{{"result", Value{{"status", 1}}}, {"article", a}},
                         backend::Times::Always);
    }
    // Opens the gallery through the router as any screen does.
    std::shared_ptr<NewsGalleryController> open(const Value& data) {
        // Returns null when no gallery is on screen, which the failure cases rely on. Replies are
        // settled before looking, because the loader may have to fetch the article before it can
        // show anything.
        ScreenRouter::push(*nav, "imageNews", "", data);
        settleReplies();
        auto gallery = driver->visibleController<NewsGalleryController>();
        if (gallery) waitForPictures(*gallery);
        return gallery;
    }
    // A photo that failed counts as finished too, and a gallery without photos is finished at
    // once. The result of the wait is not checked, so a photo still loading shows up only in a
    // later expectation.
    void waitForPictures(NewsGalleryController& gallery) {
        driver->waitUntil([&] {
            return std::none_of(gallery.photos().begin(), gallery.photos().end(),
                                [](const auto& p) { return p->state() == kit::BrowserPhoto::State::Loading; });
        });
        driver->settle();
    }
    // A negative distance goes to the next photo, a positive one back to the previous.
    void swipe(NewsGalleryController& gallery, double dx = -200) {
        ASSERT_TRUE(driver->drag(gallery.browser->pagingScrollView(), {dx, 0}));
        waitForPictures(gallery);
    }
    // Searches the history rather than the screen, so a message that has already gone is still
    // found. An entry is the kind and the text, as in "error:网络异常".
    bool hudShowed(const std::string& entry) const {
        auto h = kit::ProgressHUD::history();
        return std::find(h.begin(), h.end(), entry) != h.end();
    }
    bool toasted(const std::string& text) const {
        auto h = kit::Toast::history();
        return std::find(h.begin(), h.end(), text) != h.end();
    }
    // Gives the toast 0.8 s to grow before reading the label that sits directly in it. Empty when
    // there is no such label.
    std::string rewardToast() {
        driver->advance(0.8);
        auto labels = driver->findIf(
            [](kit::View& v) {
                auto* l = dynamic_cast<kit::Label*>(&v);
                return l && l->superview() && l->superview()->className() == "KexToast";
            },
            true);
        return labels.empty() ? "" : static_cast<kit::Label&>(*labels[0]).text();
    }
};

TEST_F(ImageNewsTest, TheLoaderOpensADictionaryOrFetchesByBizIdOrId) {
    serve(article(4));
    struct Case {
        const char* name;
        Value data;
        bool fetched;
    };
    // The second row has both keys with different numbers, and the request must carry 8200, not 1:
    // bizId goes before id. Null sections count as missing and lead to a fetch.
    const std::vector<Case> cases{{"sections", article(4), false},
                                  {"bizId", Value{{"bizId", kArticle}, {"id", 1}, {"title", "x"}}, true},
                                  {"id", Value{{"id", kArticle}}, true},
                                  {"null sections", Value{{"id", kArticle}, {"sections", Value()}}, true}};
    for (const Case& c : cases) {
        kit::ProgressHUD::reset();
        // Cleared for each row, so the first detail request found below belongs to this one.
        backend().clearRequests();
        auto gallery = open(c.data);
        ASSERT_TRUE(gallery) << c.name;
        EXPECT_EQ(hudShowed("spinner:加载中..."), c.fetched) << c.name;
        // Holds for the row opened from its own sections too: the detail is requested there as
        // well, only without the spinner.
        ASSERT_FALSE(sent(2, 1).empty());
        EXPECT_EQ(sent(2, 1).front()["aid"].intValue(), kArticle) << c.name;
        ASSERT_EQ(gallery->photos().size(), 4u);
        // Pictures from "imageOriginal", captions from "content", never "image".
        EXPECT_EQ(gallery->photos()[2]->address(), photoAddress(2));
        EXPECT_EQ(gallery->photos()[2]->caption, "第3张：展台");
        EXPECT_EQ(gallery->titleLab->text(), "车展现场实拍");
        EXPECT_EQ(gallery->indexLab->text(), "1/4");
        driver->back();
        driver->settle();
    }
}

// An article without sections and a reply without an article both count as deleted. An HTTP
// failure and a negative status each have a message of their own, and in no case does a gallery
// open.
TEST_F(ImageNewsTest, AnArticleThatCannotBeHadOpensNothingAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string said;
    };
    const Value deleted = Value{{"id", kArticle}, {"title", "已删除"}};
    const std::vector<Case> cases{
        {"no sections", [&] { serve(deleted); }, "error:该文章已被作者删除..."},
        {"no article",
         [&] { backend().script(Operation(kNews, 2, 1), Value{{"result", Value{{"status", 1}}}}); },
         "error:该文章已被作者删除..."},
        {"network", [&] { backend().injectFault(Operation(kNews, 2, 1), Fault::http500(), backend::Times::Once); },
         "error:网络异常"},
        {"server -1", [&] { backend().injectFault(Operation(kNews, 2, 1), Fault::resultStatus(-1), backend::Times::Once); },
         "error:服务器异常"},
        {"server -2", [&] { backend().injectFault(Operation(kNews, 2, 1), Fault::resultStatus(-2), backend::Times::Once); },
         "error:服务器异常"},
    };
    for (const Case& c : cases) {
        // Cleared before the row arranges its own reply. The deleted article of the first row is
        // served for good and would otherwise still be there to answer the later rows.
        backend().clearScripts();
        kit::ProgressHUD::reset();
        c.arrange();
        EXPECT_FALSE(open(Value{{"id", kArticle}})) << c.name;
        EXPECT_TRUE(hudShowed(c.said)) << c.name;
        // A server error is not the author deleting the article.
        if (c.said != "error:该文章已被作者删除...") {
            EXPECT_FALSE(hudShowed("error:该文章已被作者删除...")) << c.name;
        }
    }
}

TEST_F(ImageNewsTest, OddSectionsAndCountsAreNoCrash) {
    Value odd{{"id", "8200"},
              {"title", 5},
              {"commentsCount", "12abc"},
              {"statas", "x"},
              {"sections", Value::array({1, "x", Value{{"content", "无图"}},
                                         Value{{"imageOriginal", photoAddress(0)}, {"content", 3}},
                                         Value{{"imageOriginal", "http://img.vantrel.test/nowhere/1.jpg"}}})}};
    serve(odd);
    auto gallery = open(odd);
    ASSERT_TRUE(gallery);
    // Of five sections two remain: the number, the text and the one without a picture address are
    // dropped. The one whose picture cannot be fetched stays, since its address is present.
    ASSERT_EQ(gallery->photos().size(), 2u);
    EXPECT_EQ(gallery->photos()[0]->caption, "3");
    // The leading digits of "12abc" are used; the like count, missing from the article, becomes 0.
    EXPECT_EQ(gallery->commentLab->text(), "12");
    EXPECT_EQ(gallery->likeLab->text(), "0");
    // A photo that does not come shows the failure picture.
    swipe(*gallery);
    EXPECT_EQ(gallery->indexLab->text(), "2/2");
    ASSERT_TRUE(gallery->browser->pageAt(1));
    EXPECT_TRUE(gallery->browser->pageAt(1)->showsFailure());

    // Sections that are not a list: a gallery without photos, its controls never hiding.
    odd["sections"] = "none";
    auto empty = open(odd);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->photos().empty());
    EXPECT_EQ(empty->indexLab->text(), "");
    // Well past the 45 s after which a gallery with photos hides its controls.
    driver->advance(60);
    EXPECT_EQ(empty->navigationView->alpha, 1);
}

TEST_F(ImageNewsTest, SwipingShowsTheIndexAndASinglePhotoShowsNeither) {
    serve(article(8));
    auto gallery = open(article(8));
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery->indexLab->text(), "1/8");
    swipe(*gallery);
    swipe(*gallery);
    EXPECT_EQ(gallery->indexLab->text(), "3/8");
    EXPECT_EQ(gallery->titleLab->text(), "车展现场实拍");
    EXPECT_EQ(gallery->contentlabel->text(), "第3张：展台");
    swipe(*gallery, 200);
    EXPECT_EQ(gallery->indexLab->text(), "2/8");
    driver->back();
    driver->settle();

    serve(article(1));
    auto single = open(article(1));
    ASSERT_TRUE(single);
    // With one photo the title and the index are both empty, though the article has a title; the
    // caption still shows.
    EXPECT_EQ(single->titleLab->text(), "");
    EXPECT_EQ(single->indexLab->text(), "");
    EXPECT_EQ(single->contentlabel->text(), "第1张：展台");
}

TEST_F(ImageNewsTest, ALongCaptionRisesScrollsInsideAndComesBackWithAPhotoChange) {
    serve(article(3, true));
    auto gallery = open(article(3, true));
    ASSERT_TRUE(gallery);
    auto panel = gallery->rootScrollView;
    const double h = gallery->contentlabel->frame().height;
    // Checked first because the rest of the test needs it: a caption no taller than this would
    // leave the panel nothing to rise for.
    ASSERT_GT(h + 46, kH / 2);
    EXPECT_EQ(panel->contentSize().height, 2 * h + 42);
    EXPECT_EQ(gallery->maskView->layer().shadowOpacity, 0.7);
    EXPECT_FALSE(gallery->maskView->layer().shadowColor.isClear());
    // At rest the panel starts at 443.5 and is 179.5 high, so it ends at 623, right on top of the
    // 44-point bar.
    EXPECT_EQ(panel->frame(), (kit::Rect{0, kH / 2 + 110, 375, kH / 2 - 154}));

    // Up past the middle: the title and the text now scroll inside the panel.
    ASSERT_TRUE(driver->drag(panel, {0, -150}));
    // The drag of 150 is longer than the 110 between the resting place and the middle of the
    // screen. The panel stops at the middle, 333.5, and this flag stays set as long as it is up
    // there.
    EXPECT_TRUE(gallery->flagA);
    EXPECT_EQ(panel->frame().y, kH / 2);
    EXPECT_EQ(gallery->titleLab->superview(), panel);
    EXPECT_EQ(gallery->contentBg->superview(), panel);
    // The scrolling height changes with the mode: 2h + 42 while the panel can rise, h + 182 once
    // the labels are inside it. Going back must restore both the first height and the labels'
    // parent.
    EXPECT_EQ(panel->contentSize().height, h + 72 + 110);

    // Back below an offset of 110: a rising panel again, the labels on the screen.
    ASSERT_TRUE(driver->drag(panel, {0, 100}));
    EXPECT_FALSE(gallery->flagA);
    EXPECT_EQ(gallery->titleLab->superview(), gallery->view());
    EXPECT_EQ(panel->contentSize().height, 2 * h + 42);

    // Raised again, then another photo: the panel rests, with the short caption.
    ASSERT_TRUE(driver->drag(panel, {0, -150}));
    ASSERT_TRUE(gallery->flagA);
    swipe(*gallery);
    EXPECT_FALSE(gallery->flagA);
    EXPECT_EQ(gallery->titleLab->superview(), gallery->view());
    // The new photo must not take over the raised frame or the offset of the last one; both return
    // to their resting values along with the labels.
    EXPECT_EQ(panel->frame(), (kit::Rect{0, kH / 2 + 110, 375, kH / 2 - 154}));
    EXPECT_EQ(panel->contentOffset().y, 0);
    EXPECT_EQ(gallery->contentlabel->text(), "第2张：展台");
    // A short caption leaves no scrolling height, and the shadow that a long one has is cleared
    // too.
    EXPECT_EQ(panel->contentSize().height, 0);
    EXPECT_TRUE(gallery->maskView->layer().shadowColor.isClear());
    // A short caption cannot be dragged.
    EXPECT_FALSE(driver->drag(panel, {0, -150}) && panel->contentOffset().y > 0);
}

TEST_F(ImageNewsTest, TurnedSidewaysTheCaptionIsLaidOutForTheWideScreen) {
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::Default);
    serve(article(3));
    auto gallery = open(article(3));
    ASSERT_TRUE(gallery);
    // The style was set to Default before opening, so the light one can only come from the
    // gallery.
    EXPECT_EQ(kit::Application::shared().statusBarStyle(), kit::StatusBarStyle::LightContent);
    swipe(*gallery);
    ASSERT_EQ(gallery->indexLab->text(), "2/3");

    ASSERT_TRUE(kit::DeviceOrientation::force(kit::InterfaceOrientation::LandscapeLeft));
    driver->settle();
    // The sides change places, and each frame below is the portrait rule with these values. The
    // panel starts at 297.5 and is 33.5 high, which ends it at 331, on the edge of the 44-point
    // band.
    const double W = 667, H = 375;
    EXPECT_EQ(gallery->rootScrollView->frame(), (kit::Rect{0, H / 2 + 110, W, H / 2 - 154}));
    EXPECT_EQ(gallery->titleLab->frame(), (kit::Rect{16, H / 2 + 110, W - 106, 40}));
    EXPECT_EQ(gallery->indexLab->frame(), (kit::Rect{W - 90, H / 2 + 110, 70, 30}));
    // The dark band keeps its 44 points when turned, while the toolbar over it shrinks to 32; the
    // two heights are separate.
    EXPECT_EQ(gallery->maskView->frame(), (kit::Rect{0, H - 44, W, 44}));
    // A phone on its side has the lower bar.
    EXPECT_EQ(gallery->browser->toolbar()->frameInWindow(), (kit::Rect{0, H - 32, W, 32}));
    EXPECT_EQ(gallery->contentlabel->frame().width, W - 28);
    EXPECT_EQ(gallery->contentBg->frame().width, W);
    // The limit for the caption follows the turned screen: 187.5 instead of 333.5.
    EXPECT_EQ(gallery->maxHeight, H / 2);
    EXPECT_EQ(gallery->downloadBtn->frameInWindow().x, W - 60);
    EXPECT_EQ(gallery->indexLab->text(), "2/3") << "the page is kept";
    EXPECT_EQ(gallery->contentlabel->text(), "第2张：展台");

    ASSERT_TRUE(kit::DeviceOrientation::force(kit::InterfaceOrientation::Portrait));
    driver->settle();
    // Turning back must give exactly the portrait frames again, with nothing kept from the wide
    // layout.
    EXPECT_EQ(gallery->rootScrollView->frame(), (kit::Rect{0, kH / 2 + 110, 375, kH / 2 - 154}));
    EXPECT_EQ(gallery->browser->toolbar()->frameInWindow(), (kit::Rect{0, kH - 44, 375, 44}));
    // Leaving gives the status bar back (a screen over it sets none of its own)...
    nav->pushViewController(std::make_shared<kit::ViewController>(), false);
    driver->settle();
    EXPECT_EQ(kit::Application::shared().statusBarStyle(), kit::StatusBarStyle::Default);
    driver->back();
    driver->advance(1);
    EXPECT_EQ(kit::Application::shared().statusBarStyle(), kit::StatusBarStyle::LightContent);
    // ...and the news home sets its own light one again.
    driver->back();
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), home);
    EXPECT_EQ(kit::Application::shared().statusBarStyle(), kit::StatusBarStyle::LightContent);
}

TEST_F(ImageNewsTest, APhotoZoomsToThreeTimesOnAPhoneAndFourOnATablet) {
    for (const auto& [model, zoom] : std::vector<std::pair<std::string, double>>{{"iPhone", 3}, {"iPad", 4}}) {
        SCOPED_TRACE(model);
        // Set before the gallery opens, so that the whole gallery is built for that device.
        kit::Bundle::main().deviceModel = model;
        kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::Default);
        serve(article(2));
        auto gallery = open(article(2));
        ASSERT_TRUE(gallery);
        auto page = gallery->browser->pageAt(0);
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->imageView()->image);
        // The limit may lie a little above the nominal zoom, by less than half a step: from 3 up
        // to 3.5 on the phone, from 4 up to 4.5 on the tablet.
        EXPECT_GE(page->maximumZoomScale, zoom);
        EXPECT_LT(page->maximumZoomScale, zoom + 0.5);
        // Only the phone gets the light status bar; on the tablet the style set above is left as
        // it was.
        EXPECT_EQ(kit::Application::shared().statusBarStyle() == kit::StatusBarStyle::LightContent, model == "iPhone");
        driver->back();
        driver->advance(1);
    }
}

TEST_F(ImageNewsTest, ControlsHideAfter45SecondsAndATapShowsThem) {
    serve(article(3));
    auto gallery = open(article(3));
    ASSERT_TRUE(gallery);
    // The bar lies above the dark band (and the caption running under it).
    const auto& layers = gallery->view()->subviews();
    // Position among the subviews of the gallery's view; a later one is drawn over an earlier one.
    auto at = [&](const std::shared_ptr<kit::View>& v) { return std::find(layers.begin(), layers.end(), v) - layers.begin(); };
    EXPECT_GT(at(gallery->browser->toolbar()), at(gallery->maskView));
    EXPECT_GT(at(gallery->maskView), at(gallery->contentBg));
    driver->advance(44);
    EXPECT_EQ(gallery->navigationView->alpha, 1);
    // Brings the total to 45.5 s: past the limit, with time for the controls to fade out. The
    // check at 44 s shows that they do not go early.
    driver->advance(1.5);
    EXPECT_EQ(gallery->navigationView->alpha, 0);
    EXPECT_EQ(gallery->titleLab->alpha, 0);
    EXPECT_EQ(gallery->maskView->alpha, 0);
    EXPECT_EQ(gallery->rootScrollView->alpha, 0);
    EXPECT_EQ(gallery->browser->toolbar()->alpha, 0);
    ASSERT_TRUE(driver->tap(gallery->browser->pageAt(0)));
    driver->advance(0.6);
    EXPECT_EQ(gallery->navigationView->alpha, 1);
    // The caption panel returns to 0.8, its normal opacity, and not to 1 like the other controls.
    EXPECT_EQ(gallery->rootScrollView->alpha, 0.8);
    EXPECT_EQ(gallery->browser->toolbar()->alpha, 1);
}

TEST_F(ImageNewsTest, TheDownloadButtonSavesALoadedPhotoOnly) {
    Value a = article(2);
    // The second photo's address leads nowhere, so it ends in the failed state with no picture to
    // save.
    a["sections"].at(1)["imageOriginal"] = "http://img.vantrel.test/nowhere/2.jpg";
    serve(a);
    auto gallery = open(a);
    ASSERT_TRUE(gallery);
    ASSERT_TRUE(driver->tap(gallery->downloadBtn));
    EXPECT_TRUE(toasted("保存图片成功"));
    EXPECT_EQ(kit::PhotoLibrary::savedCount(), 1);

    kit::Toast::reset();
    swipe(*gallery);
    ASSERT_TRUE(driver->tap(gallery->downloadBtn));
    // Tapping on a failed photo does nothing at all: no success, no failure message, and the count
    // stays. The history was reset above, so the toast of the first save cannot be mistaken for
    // one from this tap.
    EXPECT_TRUE(kit::Toast::history().empty());
    EXPECT_EQ(kit::PhotoLibrary::savedCount(), 1);

    // An album that cannot be written says so.
    swipe(*gallery, 200);
    kit::PhotoLibrary::setAlbumFolder("");
    // The first photo is back on screen and did load, so the failure comes from the album and not
    // from the picture.
    ASSERT_TRUE(driver->tap(gallery->downloadBtn));
    EXPECT_TRUE(toasted("保存图片失败"));
}

TEST_F(ImageNewsTest, ACommentCountsOneMoreAndShowsItsReward) {
    signIn();
    serve(article(3));
    auto gallery = open(article(3));
    ASSERT_TRUE(gallery);
    EXPECT_EQ(gallery->commentLab->text(), "5");
    ASSERT_TRUE(driver->tap(gallery->commentBtn));
    driver->advance(0.5);
    ASSERT_FALSE(gallery->commentView->hidden);
    ASSERT_TRUE(driver->type(gallery->commentView->textView->textView, "拍得真好"));
    ASSERT_TRUE(driver->tap(gallery->commentView->send));
    settleReplies();
    ASSERT_EQ(sent(4).size(), 1u);
    EXPECT_EQ(sent(4)[0]["comments"]["aid"].intValue(), kArticle);
    EXPECT_EQ(sent(4)[0]["ctype"].intValue(), 1);
    // The count goes from 5 to 6 once the comment is accepted. After the refused one below it is
    // still 6.
    EXPECT_EQ(gallery->commentLab->text(), "6");
    EXPECT_EQ(rewardToast(), "评论成功,托凡币+2,经验值+5");
    // The field is emptied by success only. That also means the second text below is typed into an
    // empty field and can be compared as a whole.
    EXPECT_EQ(gallery->commentView->textView->textView->text(), "");

    // A refused comment keeps the text and says why.
    backend().script(Operation(kNews, 4), Value{{"result", Value{{"status", 1}}}, {"status", 0}});
    ASSERT_TRUE(driver->tap(gallery->commentBtn));
    driver->advance(0.5);
    ASSERT_TRUE(driver->type(gallery->commentView->textView->textView, "再说一句"));
    ASSERT_TRUE(driver->tap(gallery->commentView->send));
    // The refusal is a normal reply whose own status is 0, while the result status is 1; the
    // gallery has to look at both.
    settleReplies();
    EXPECT_TRUE(hudShowed("error:评论失败，稍候再试"));
    EXPECT_EQ(gallery->commentLab->text(), "6");
    EXPECT_EQ(gallery->commentView->textView->textView->text(), "再说一句");
}

// The gallery has no tap that ends editing: the emoji switch tapped while
// writing changes the keys in place, and they never go down in between.
TEST_F(ImageNewsTest, TheEmojiSwitchWhileWritingKeepsTheKeysUp) {
    signIn();
    serve(article(3));
    auto gallery = open(article(3));
    ASSERT_TRUE(gallery);
    ASSERT_TRUE(driver->tap(gallery->commentBtn));
    driver->advance(0.5);
    auto bar = gallery->commentView;
    auto text = bar->textView->textView;
    ASSERT_TRUE(driver->type(text, "拍得真好"));
    // The shared check that follows is about keys that stay up, so they have to be up before it
    // starts.
    ASSERT_TRUE(kit::Keyboard::isVisible());
    testsupport::expectEmojiKeyKeepsTheKeysUp(*driver, *bar);
    EXPECT_FALSE(bar->hidden);
    EXPECT_EQ(text->text(), "拍得真好");
}

TEST_F(ImageNewsTest, TheCommentListOpensOnlyWithComments) {
    Value none = article(3);
    none["commentsCount"] = 0;
    serve(none);
    auto gallery = open(none);
    ASSERT_TRUE(gallery);
    ASSERT_TRUE(driver->tap(gallery->lookCommentBtn));
    EXPECT_TRUE(toasted("暂无评论"));
    // Without comments the tap leaves the reader in the gallery; no empty list is opened.
    EXPECT_EQ(driver->visibleController(), gallery);
    driver->back();
    driver->settle();

    serve(article(3));
    auto some = open(article(3));
    ASSERT_TRUE(some);
    ASSERT_TRUE(driver->tap(some->lookCommentBtn));
    auto list = driver->visibleController<LookCommentController>();
    ASSERT_TRUE(list);
    // The list needs the article's id to ask for its comments, so it is handed over along with the
    // screen.
    EXPECT_EQ(list->articleID, kArticle);
}

// A count of 12 becomes 13 on tap and stays red and disabled whatever the
// reply; only a like the service took is stored, so after a refused or
// failed one the gallery opens unliked again.
TEST_F(ImageNewsTest, ALikeStaysWhateverTheReplyAndIsStoredOnlyWhenTheServiceTakesIt) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool stored;
    };
    // The accepted like has to be the last row. It is stored, and a gallery opened after it would
    // start out liked, failing the check that every row opens unliked. That row arranges nothing
    // and takes the back end's own reply.
    const std::vector<Case> cases{
        {"refused", [&] { backend().script(Operation(kNews, 5), Value{{"result", Value{{"status", 1}}}, {"status", 0}}); },
         false},
        {"server error", [&] { backend().script(Operation(kNews, 5), Value{{"result", Value{{"status", -1}}}}); }, false},
        {"failed", [&] { backend().injectFault(Operation(kNews, 5), Fault::http500(), backend::Times::Once); }, false},
        {"taken", [] {}, true},
    };
    serve(article(3));
    for (const Case& c : cases) {
        auto gallery = open(article(3));
        ASSERT_TRUE(gallery) << c.name;
        EXPECT_TRUE(gallery->likeBtn->userInteractionEnabled) << c.name << ": opens unliked";
        c.arrange();
        ASSERT_TRUE(driver->tap(gallery->likeBtn)) << c.name;
        // Checked before any reply is settled: the count, the disabled button and the animation
        // come from the tap itself.
        EXPECT_EQ(gallery->likeLab->text(), "13") << c.name;
        EXPECT_FALSE(gallery->likeBtn->userInteractionEnabled) << c.name;
        EXPECT_TRUE(gallery->likeBtn->layer().animation("SHOW")) << c.name;
        settleReplies();
        // The same values are checked again after the reply, as a refusal or an error must not
        // take the like back on screen.
        EXPECT_EQ(gallery->likeLab->text(), "13") << c.name;
        EXPECT_EQ(gallery->likeLab->textColor.description(), "#FF3737") << c.name;
        EXPECT_FALSE(gallery->likeBtn->userInteractionEnabled) << c.name;
        EXPECT_EQ(gallery->likeBtn->image(kit::ControlState::Normal)->name(), "ne_detail_favorite_selected") << c.name;
        // Look-ups take the id as text, although the article and the request carry it as a number.
        EXPECT_EQ(ArticleFavorites::getArticleIsFavoritesByAid("8200"), c.stored) << c.name;
        driver->back();
        driver->settle();
    }
    EXPECT_EQ(sent(5).back()["favor_ids"], Value::array({kArticle}));
    // Opened again on this device: already liked.
    auto again = open(article(3));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->likeBtn->userInteractionEnabled);
    EXPECT_EQ(again->likeLab->textColor.description(), "#FF3737");
}

TEST_F(ImageNewsTest, KeepingNeedsASignInAndTogglesWithTheService) {
    serve(article(3));
    auto gallery = open(article(3));
    ASSERT_TRUE(gallery);
    ASSERT_TRUE(driver->tap(gallery->collectionBtn));
    // A visitor gets the sign-in screen and the article is not kept. The screen is dismissed
    // before going on, so that the next tap reaches the button.
    EXPECT_TRUE(gallery->presentedViewController());
    EXPECT_FALSE(gallery->isCollection);
    gallery->dismissViewController(false);
    driver->settle();

    signIn();
    ASSERT_TRUE(driver->tap(gallery->collectionBtn));
    settleReplies();
    EXPECT_TRUE(gallery->isCollection);
    EXPECT_TRUE(toasted("收藏成功"));
    EXPECT_TRUE(CollectionData::hasCollectArticle("8200"));
    // The same button undoes it, unlike the like button, which is disabled after one tap. The
    // stored record has to follow both times.
    ASSERT_TRUE(driver->tap(gallery->collectionBtn));
    settleReplies();
    EXPECT_FALSE(gallery->isCollection);
    EXPECT_TRUE(toasted("已取消收藏"));
    EXPECT_FALSE(CollectionData::hasCollectArticle("8200"));
}

TEST_F(ImageNewsTest, SharingTakesTheFirstPictureOrNone) {
    for (bool withSections : {true, false}) {
        Value a = article(3);
        // An empty list still opens a gallery, unlike missing sections, so sharing without a
        // picture can be tried.
        if (!withSections) a["sections"] = Value::array();
        serve(a);
        auto gallery = open(a);
        ASSERT_TRUE(gallery);
        ASSERT_TRUE(driver->tap(gallery->shareBtn));
        // The panel need not be there right after the tap, so the test waits for it before reading
        // its fields.
        ASSERT_TRUE(driver->waitUntil([&] { return driver->first<ShareView>() != nullptr; }));
        auto panel = driver->first<ShareView>();
        EXPECT_NE(panel->shareUrl.find("/photo_detail.html?time="), std::string::npos);
        EXPECT_NE(panel->shareUrl.find("&tag_id=8200"), std::string::npos);
        // The link is checked in both rounds; only the thumbnail depends on there being a first
        // picture.
        EXPECT_EQ(panel->thumImage != nullptr, withSections);
        // Removed by hand, so that the next round's search finds its own panel and not this one.
        panel->removeFromSuperview();
        driver->back();
        driver->settle();
    }
}

}  // namespace
}  // namespace client::news_test
