// A page laid out again for a reason of the view's (a picture arriving, a
// new width) rather than its scripts'.
//
// An app that sizes itself to a page hears the page's height twice over:
// from the view's content size, which grows as each picture takes its place,
// and from the page's own reading of its height, asked for once the load
// finishes.  Whatever the order in which the pictures come (kept and given at
// once, early, together with the finish, after the answer, or never), the
// last height the app hears is the page's height as it then is.
//
// A change the page's script made where nothing drew it (under an element a
// width's media rule hides) is laid out with the page's next layout for any
// reason: a wider view draws it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/render/Render.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/WebDocument.h"
#include "kit/ui/WebFetcher.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "kit/web/ScriptEngine.h"
#include "tests/kit/web/AppScript.h"
#include "tests/support/FoundationFixture.h"

namespace pagelaidoutagain_test {

using kit::WebView;

constexpr const char* kOwnPage = "http://www.vantrel.test/p.html";
constexpr double kPictureHeight = 200;

enum class Arrival { Kept, Early, WithTheFinish, Late };

// Pictures of 300 x 200 points, answered as the case says; an address with
// "never" in it is never answered, one with "gone" fails.
class PictureFetcher final : public kit::WebFetcher {
public:
    explicit PictureFetcher(Arrival arrival) : arrival_(arrival) {}
    void fetchPage(const kit::URLRequest&, Hooks, std::function<void(kit::WebFetchedPage)> done) override {
        kit::WebFetchedPage page;
        page.error = "no pages here";
        done(std::move(page));
    }
    void fetchPicture(const std::string& url, std::function<void(kit::ImagePtr)> done) override {
        if (url.find("never") != std::string::npos) return;
        kit::ImagePtr picture = url.find("gone") != std::string::npos
                                    ? nullptr
                                    : kit::Image::filled(kit::Color::rgb(40, 90, 160), {300, kPictureHeight});
        if (arrival_ == Arrival::Kept) return done(std::move(picture));
        held_.emplace_back(std::move(done), std::move(picture));
        if (arrival_ == Arrival::Early) release();
    }
    // The held answers come back as a loader's do: each in the loop's posted work.
    void release() {
        for (auto& [done, picture] : std::exchange(held_, {})) {
            kit::RunLoop::main().post([done = std::move(done), picture = std::move(picture)] { done(picture); });
        }
    }

private:
    Arrival arrival_;
    std::vector<std::pair<std::function<void(kit::ImagePtr)>, kit::ImagePtr>> held_;
};

// The app's side: every content size it is told of, and the page's reading
// of its height asked for when the load finishes, in the order heard.
class HeightWatch final : public kit::WebViewDelegate {
public:
    std::vector<double> heard;
    bool answered = false;
    void didFinishLoad(WebView& web) override {
        web.evaluateJavaScript("document.body.scrollHeight", [this](const kit::Value& height, const std::string&) {
            heard.push_back(height.doubleValue());
            answered = true;
        });
    }
};

class PageLaidOutAgainTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        kit::PageScriptLimits limits;
        limits.seconds = 1;  // room for sanitized code on a slow machine
        WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>(limits));
    }
    static void turns(int count) {
        for (int turn = 0; turn < count; ++turn) kit::RunLoop::main().runOnce(0);
    }
};

TEST_F(PageLaidOutAgainTest, TheLastHeightHeardIsThePagesWhateverTheOrderOfItsPictures) {
    const std::string pictures[] = {"a.png", "b.png", "c.png"};
    struct Case {
        const char* name;
        Arrival arrival;
        const char* third;  // the third picture's address
        int arriving;       // pictures that take their place
    };
    const Case cases[] = {
        {"kept", Arrival::Kept, "c.png", 3},
        {"early", Arrival::Early, "c.png", 3},
        {"with the finish", Arrival::WithTheFinish, "c.png", 3},
        {"late", Arrival::Late, "c.png", 3},
        {"one never comes", Arrival::WithTheFinish, "never.png", 2},
        {"one fails", Arrival::WithTheFinish, "gone.png", 2},
    };
    for (const Case& c : cases) {
        auto fetcher = std::make_shared<PictureFetcher>(c.arrival);
        WebView::setFetcher(fetcher);
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 375, 60});
        auto watch = std::make_shared<HeightWatch>();
        web->setDelegate(watch);
        web->scrollView()->addObserver(watch.get(), [watch](kit::ScrollView& s, kit::ScrollView::Change change) {
            if (change == kit::ScrollView::Change::ContentSize) watch->heard.push_back(s.contentSize().height);
        });
        // Told before the app's own finish: the pictures then come in the turn the load finishes.
        web->addObserver(watch.get(), [fetcher, arrival = c.arrival](WebView& v, WebView::Change change) {
            if (change == WebView::Change::Loading && !v.isLoading() && arrival == Arrival::WithTheFinish) {
                fetcher->release();
            }
        });
        const std::string page = std::string("<html><body style=\"margin:0\"><p style=\"margin:0;height:100px\">川西</p>") +
                                 "<img src=\"" + pictures[0] + "\"><img src=\"" + pictures[1] + "\"><img src=\"" + c.third +
                                 "\"><p style=\"margin:0;height:50px\">查看原帖出处</p><script>"
                                 "var shown = document.querySelectorAll('img').length;</script></body></html>";
        web->loadHTMLString(page, kOwnPage);
        for (int turn = 0; turn < 50 && !watch->answered; ++turn) turns(1);
        ASSERT_TRUE(watch->answered) << c.name;
        if (c.arrival == Arrival::Late) fetcher->release();
        turns(5);

        const double height = web->scrollView()->contentSize().height;
        EXPECT_EQ(height, std::ceil(web->document()->height())) << c.name;
        EXPECT_GE(height, 150 + c.arriving * kPictureHeight) << c.name;
        EXPECT_LT(height, 150 + (c.arriving + 1) * kPictureHeight) << c.name;
        ASSERT_FALSE(watch->heard.empty()) << c.name;
        EXPECT_EQ(watch->heard.back(), height) << c.name << ": heard " << testing::PrintToString(watch->heard);
    }
}

TEST_F(PageLaidOutAgainTest, AChangeNothingDrewIsLaidOutWithTheNextLayoutForAnyReason) {
    // Under 400 points the band's box is hidden; the page's own script
    // changes a paragraph, so the page as laid out knows its elements.
    const std::string page =
        "<html><head><style>@media (max-width: 400px) { #wide { display: none } }</style></head>"
        "<body style=\"margin:0\"><p id=\"p\" style=\"margin:0;height:30px\">车友会</p>"
        "<div id=\"wide\"><div id=\"band\" style=\"height:60px;background:#1e6ec8\">旧</div></div>"
        "<img src=\"late.png\"><script>document.getElementById('p').textContent = '车友会的一段话';</script></body></html>";
    struct Case {
        const char* name;
        const char* change;
        bool widened;  // else a picture arrives
    };
    const Case cases[] = {
        {"what the box holds, then a width", "document.getElementById('wide').innerHTML = "
                                             "'<div id=\"band\" style=\"height:60px;background:#c81e1e\">新</div>'",
         true},
        {"an attribute under the box, then a width",
         "var b = document.getElementById('band'); b.setAttribute('style', 'height:60px;background:#c81e1e'); "
         "b.textContent = '新';",
         true},
        {"what the box holds, then a picture", "document.getElementById('wide').innerHTML = "
                                               "'<div id=\"band\" style=\"height:60px;background:#c81e1e\">新</div>'",
         false},
    };
    for (const Case& c : cases) {
        auto fetcher = std::make_shared<PictureFetcher>(Arrival::Late);
        WebView::setFetcher(fetcher);
        auto window = std::make_shared<kit::Window>(kit::Rect{0, 0, 500, 300});
        auto web = std::make_shared<WebView>(kit::Rect{0, 0, 320, 300});
        window->addSubview(web);
        web->loadHTMLString(page, kOwnPage);
        for (int turn = 0; turn < 50 && web->isLoading(); ++turn) turns(1);
        ASSERT_FALSE(web->isLoading()) << c.name;
        std::weak_ptr<kit::WebDocument> before = web->shownDocument();
        webtest::evaluated(*web, c.change);
        turns(3);
        ASSERT_FALSE(before.expired()) << c.name << ": the change was judged unseen and not laid out";

        if (c.widened) {
            web->setFrame({0, 0, 500, 300});
            window->layoutIfNeeded();
        } else {
            fetcher->release();
            turns(3);
        }
        EXPECT_EQ(web->shownDocument()->innerText("band"), "新") << c.name;
        if (!c.widened) continue;
        auto band = web->shownDocument()->frameWhere("id", "band");
        ASSERT_TRUE(band) << c.name;
        auto picture = kit::render::renderWindow(*window, 1);
        ASSERT_TRUE(picture) << c.name;
        // VANTREL_PICTURES=DIR keeps the pictures for a look.
        if (const char* dir = std::getenv("VANTREL_PICTURES")) kit::render::writePng(*picture, std::string(dir) + "/widened.png");
        const kit::Color drawn = picture->pixel(int(band->x + 400), int(band->y + band->height / 2));
        EXPECT_NEAR(drawn.r * 255, 200, 6) << c.name << ": the band is drawn as the page now is";
        EXPECT_NEAR(drawn.b * 255, 30, 6) << c.name;
        EXPECT_EQ(webtest::evaluated(*web, "document.getElementById('band').textContent"), "新") << c.name;
    }
}

}  // namespace pagelaidoutagain_test
