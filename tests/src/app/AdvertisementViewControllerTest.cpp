#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DateFormat.h"
#include "kit/media/ImageLoader.h"
#include "kit/render/Render.h"
#include "kit/render/ScreenCheck.h"
#include "kit/ui/WebView.h"
#include "kit/web/HttpWebFetcher.h"
#include "src/app/AdvertisementViewController.h"
#include "tests/src/app/AppTest.h"
#include "tests/src/ui/ControlPicture.h"

namespace client {
namespace {

using testsupport::AppTest;

std::string at(double offsetSeconds) {
    return kit::DateFormat::format(kit::Clock::now() + offsetSeconds, "yyyy-MM-dd HH:mm:ss");
}

class SplashTest : public AppTest {
protected:
    std::shared_ptr<AdvertisementViewController> splash() const {
        return std::dynamic_pointer_cast<AdvertisementViewController>(root());
    }
    void storeAdvert(const std::string& start, const std::string& end,
                     const std::string& page = "http://www.vantrel.test/ad/1.html") {
        storeConfig(kit::Value{{"loading_ad_page_html", page},
                               {"loading_ad_page_start", start},
                               {"loading_ad_page_end", end}});
    }
};

TEST_F(SplashTest, WhatTheSplashShowsFollowsTheStoredAdvertTimes) {
    struct Case {
        const char* name;
        double start;  // seconds from now; NAN: none
        double end;
        int status;
        double endsAfter;
    };
    const Case cases[] = {
        {"start in the future", 3600, 7200, AdvertisementViewController::LaunchImage, 1.5},
        {"no start", NAN, 7200, AdvertisementViewController::LaunchImage, 1.5},
        {"started, no end", -3600, NAN, AdvertisementViewController::AdvertOver, 4},
        {"started, ended", -7200, -3600, AdvertisementViewController::AdvertOver, 4},
        {"running", -3600, 3600, AdvertisementViewController::AdvertPage, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeAdvert(std::isnan(c.start) ? "" : at(c.start), std::isnan(c.end) ? "" : at(c.end));
        relaunch();
        auto s = splash();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->advertisementStatus(), c.status);
        EXPECT_EQ(s->webView() != nullptr, c.status == AdvertisementViewController::AdvertPage);
        if (c.status == AdvertisementViewController::AdvertOver) {
            EXPECT_EQ(s->imageView()->frame().height, 667 - AdvertisementViewController::kAdvertBand);
        }
        driver->advance(c.endsAfter - 0.05);
        EXPECT_EQ(root(), s);
        driver->advance(0.1);
        EXPECT_TRUE(rootIsTabBar());
        ASSERT_TRUE(waitForReplies());
        driver->advance(5);
    }
}

TEST_F(SplashTest, TheLaunchImageFitsTheScreenHeight) {
    const std::pair<kit::Size, const char*> cases[] = {
        {{320, 480}, "640x960"}, {{320, 568}, "750x1334"}, {{375, 667}, "750x1334"}};
    // No configuration reaches the device, so every run is a first run.
    backend().injectFault(backend::Operation(0, 9), backend::Fault{backend::Fault::Kind::Http500});
    for (auto& [screen, image] : cases) {
        relaunch({}, screen);
        ASSERT_NE(splash(), nullptr);
        EXPECT_EQ(splash()->imageView()->image->name(), image);
        ASSERT_TRUE(waitForReplies());
    }
}

TEST_F(SplashTest, SkipEndsAtOnceAndTheTimedEndChangesNothingVisible) {
    storeAdvert(at(-60), at(3600));
    launch();
    auto s = splash();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(driver->tap(s->skipButton()));
    EXPECT_TRUE(rootIsTabBar());
    driver->advance(0.6);
    auto shown = driver->visibleController();
    driver->advance(4);
    EXPECT_TRUE(rootIsTabBar());
    EXPECT_EQ(driver->visibleController(), shown);
}

// The white number stands on the skip button's dark pill every second,
// whatever the advert page shows around it.
TEST_F(SplashTest, TheCountdownReadsOnTheSkipButton) {
    useAssets();
    storeAdvert(at(-60), at(3600));
    launch();
    auto s = splash();
    ASSERT_NE(s, nullptr);
    driver->settle();
    for (const std::string digit : {"4", "3", "2", "1"}) {
        SCOPED_TRACE(digit);
        EXPECT_EQ(s->countDown()->text(), digit);
        auto shot = kit::render::renderWindow(*driver->window(), 2);
        ASSERT_TRUE(shot);
        if (const char* dir = std::getenv("VANTREL_PICTURES")) {
            kit::render::writePng(*shot, std::string(dir) + "/splash_skip_" + digit + ".png");
        }
        // The pill lies under the whole label, at both sides of the number.
        const kit::Rect label = s->countDown()->frameInWindow();
        for (double x : {label.x + 2, label.maxX() - 2}) {
            const auto ground = testsupport::pixelAt(*shot, {x, label.y + label.height / 2});
            EXPECT_GE(kit::render::ScreenCheck::contrast(kit::Color::white(),
                                                         kit::Color::rgb(ground.r, ground.g, ground.b)),
                      3)
                << x;
        }
        EXPECT_GT(testsupport::countLike(*shot, label, {255, 255, 255}, 40), 10);
        driver->advance(1);
    }
}

TEST_F(SplashTest, AFollowedLinkKeepsTheSplashUntilItIsClosed) {
    // The pages come from the stand-in over HTTP, an advert address that
    // moved included: that page finishes at another address.
    kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
    backend().addRoute("GET", "/ad/moved.html", [](backend::RouteCall&) {
        backend::HttpReply reply = backend::HttpReply::text("", 302);
        reply.headers.emplace_back("Location", "/ad/1.html");
        return reply;
    });
    backend().addRoute("GET", "/ad/detail.html", [](backend::RouteCall&) {
        backend::HttpReply reply = backend::HttpReply::text("<html><body><p>活动详情</p></body></html>");
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    });
    for (const std::string page : {"http://www.vantrel.test/ad/1.html", "http://www.vantrel.test/ad/moved.html"}) {
        SCOPED_TRACE(page);
        storeAdvert(at(-60), at(3600), page);
        relaunch();
        auto s = splash();
        ASSERT_NE(s, nullptr);
        auto web = s->webView();
        ASSERT_NE(web, nullptr);
        // The first page to finish never counts as a tap, wherever it finished.
        ASSERT_TRUE(driver->waitUntil([&] { return !web->isLoading(); }));
        driver->settle();
        EXPECT_EQ(web->url(), "http://www.vantrel.test/ad/1.html");
        EXPECT_FALSE(s->isClicked());
        EXPECT_NE(s->skipButton()->superview(), nullptr);
        EXPECT_EQ(s->closeButton(), nullptr);
        ASSERT_TRUE(driver->followLink("http://www.vantrel.test/ad/detail.html"));
        ASSERT_TRUE(driver->waitUntil([&] { return !web->isLoading(); }));
        driver->settle();
        EXPECT_TRUE(s->isClicked());
        EXPECT_EQ(s->skipButton()->superview(), nullptr);
        driver->advance(10);
        EXPECT_EQ(root(), s);
        ASSERT_NE(s->closeButton(), nullptr);
        EXPECT_EQ(s->closeButton()->frame(), (kit::Rect{375 - 43, 30, 30, 30}));
        ASSERT_TRUE(driver->tap(s->closeButton()));
        EXPECT_TRUE(rootIsTabBar());
        ASSERT_TRUE(waitForReplies());
    }
}

// The configuration reply names the advert image (the fixture's
// "loading_ad_page_url"): shown through the image cache after an advert that
// is over, else fetched into memory for later unless it is on disk.
TEST_F(SplashTest, TheAdvertImageComesThroughTheImageCache) {
    const std::string address = "http://img.vantrel.test/ad/splash_1.jpg";
    auto& loader = kit::ImageLoader::shared();
    auto downloads = [&] {
        std::size_t n = 0;
        for (const auto& call : backend().routeCalls()) n += call.path == "/img/ad/splash_1.jpg";
        return n;
    };

    storeAdvert(at(-3600), "");
    relaunch();
    ASSERT_EQ(splash()->advertisementStatus(), AdvertisementViewController::AdvertOver);
    ASSERT_TRUE(waitForReplies());
    // Decoding under the sanitizers on a busy machine can take seconds.
    ASSERT_TRUE(driver->waitUntil([&] { return splash()->imageView()->image != nullptr; }));
    EXPECT_EQ(splash()->imageView()->image->pixelWidth(), 375);
    EXPECT_EQ(downloads(), 1u);
    EXPECT_TRUE(loader.isOnDisk(address));

    // Running advert page, picture on disk: nothing to fetch.
    loader.clearMemory();
    storeAdvert(at(-3600), at(3600));
    relaunch();
    ASSERT_EQ(splash()->advertisementStatus(), AdvertisementViewController::AdvertPage);
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(downloads(), 1u);
    EXPECT_FALSE(loader.memoryImage(address));

    // Not on disk: fetched into memory in the background.
    loader.clear();
    storeAdvert(at(-3600), at(3600));
    relaunch();
    ASSERT_TRUE(driver->waitUntil([&] { return loader.memoryImage(address) != nullptr; }));
    EXPECT_EQ(downloads(), 2u);

    // The launch image: the address is not used.
    loader.clear();
    storeAdvert(at(3600), at(7200));
    relaunch();
    ASSERT_EQ(splash()->advertisementStatus(), AdvertisementViewController::LaunchImage);
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(downloads(), 2u);
    EXPECT_EQ(splash()->imageView()->image->name(), "750x1334");
}

// A kept sandbox's launch shows the advert page at once: the launch picture
// is gone and the skip button reads "4" over the page (white while it loads).
TEST_F(SplashTest, TheAdvertAndItsCountdownShowAtOnce) {
    useAssets();
    storeAdvert(at(-60), at(3600));
    launch();
    auto s = splash();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->advertisementStatus(), AdvertisementViewController::AdvertPage);
    EXPECT_EQ(s->imageView()->superview(), nullptr);
    EXPECT_EQ(s->webView()->superview(), s->view());
    EXPECT_EQ(s->countDown()->text(), "4");
    EXPECT_TRUE(driver->canSee(*s->skipButton()));
    EXPECT_TRUE(driver->canSee(*s->countDown()));

    // Nothing of the launch picture (its orange car and name) is drawn.
    auto shot = kit::render::renderWindow(*driver->window(), 2);
    ASSERT_TRUE(shot);
    if (const char* dir = std::getenv("VANTREL_PICTURES")) {
        kit::render::writePng(*shot, std::string(dir) + "/splash_first_frame.png");
    }
    EXPECT_EQ(testsupport::countLike(*shot, {0, 200, 375, 250}, {255, 136, 0}, 60), 0);
    // The button's pill is there, the number white on it.
    EXPECT_GT(testsupport::countLike(*shot, s->countDown()->frameInWindow(), {255, 255, 255}, 40), 10);

    // The page then loads into the view under the button, which still counts.
    driver->settle();
    EXPECT_EQ(s->imageView()->superview(), nullptr);
    EXPECT_TRUE(driver->canSee(*s->skipButton()));
    EXPECT_EQ(s->countDown()->text(), "4");
}

}  // namespace
}  // namespace client
